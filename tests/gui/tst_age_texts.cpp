// Armored age texts in the window: pasted into the source view they count as
// encrypted, and both methods decrypt them, the password panel and the
// numerical sequence (whose value is the password), through the real CRYPT.

#include "app/ApplicationController.h"
#include "panels/MessageSheets.h"
#include "panels/ViewText.h"
#include "panels/VNByNumericalSequenceBox.h"
#include "panels/VNByPasswordBox.h"

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

using vornik::app::ApplicationController;
using vornik::cipher::ToolPaths;
using vornik::panels::SheetTag;

namespace {

const QString testTools = QStringLiteral(VORNIK_TEST_TOOLS_DIR);
const QString plainText = QStringLiteral("Grüße aus Köln, 5 €\nПривет 日本\n");

// The armor CRYPT writes for the text's UTF-8 in the age format, as age -a
// would.
QString armoredAgeText(const QString& text, const QString& password)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("text"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
        return {};
    file.close();
    QProcess crypt;
    crypt.setProcessEnvironment(QProcessEnvironment());
    crypt.start(
        testTools + QStringLiteral("/CRYPT"),
        {QStringLiteral("--format"), QStringLiteral("age"), QStringLiteral("-er"), password, path});
    if (!crypt.waitForFinished() || crypt.exitCode() != 0)
        return {};
    QFile armored(path + QStringLiteral(".age"));
    if (!armored.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(armored.readAll());
}

} // namespace

class AgeTextsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void decryptsWithThePassword_data();
    void decryptsWithThePassword();
    void decryptsWithTheNumericalSequence();
    void anArmoredAgeTextIsNotEncryptedAgain();

private:
    QString destination() const
    {
        return vornik::panels::plainTextOf(m_controller->destinationTextView());
    }
    QDialog* sheet(SheetTag tag) const { return m_controller->messageSheets()->sheet(tag); }

    std::unique_ptr<ApplicationController> m_controller;
};

void AgeTextsTest::init()
{
    m_controller = std::make_unique<ApplicationController>(ToolPaths::inDirectory(testTools));
    m_controller->applicationDidFinishLaunching();
    QVERIFY(QTest::qWaitForWindowExposed(m_controller->mainWindow()));
    m_controller->destinationTextView()->setPlainText(QStringLiteral("earlier"));
}

void AgeTextsTest::cleanup()
{
    m_controller.reset();
}

void AgeTextsTest::decryptsWithThePassword_data()
{
    QTest::addColumn<QString>("around"); // what a mail or a paste puts around the armor
    QTest::newRow("as written") << QString();
    QTest::newRow("blank lines around it") << QStringLiteral("\n\n");
}

void AgeTextsTest::decryptsWithThePassword()
{
    QFETCH(QString, around);
    const QString armored = armoredAgeText(plainText, QStringLiteral("pass word"));
    QVERIFY(armored.startsWith(QLatin1String("-----BEGIN AGE ENCRYPTED FILE-----\n")));
    m_controller->sourceTextView()->setPlainText(around + armored + around);
    vornik::panels::VNByPasswordBox* panel = m_controller->encryptionByPasswordBox();
    panel->encryptionDecryptionPasswordField()->setText(QStringLiteral("pass word"));
    QComboBox* popUp = panel->encryptionDecryptionPasswordPopUpButton();
    popUp->setCurrentIndex(popUp->findText(QStringLiteral("Decrypt")));
    QTest::mouseClick(panel->performEncryptDecryptPasswordButton(), Qt::LeftButton);
    QVERIFY(!sheet(SheetTag::NotEncrypted)->isVisible());
    QTRY_COMPARE(destination(), plainText);
}

void AgeTextsTest::decryptsWithTheNumericalSequence()
{
    // Starting number 100, then + 5: the password is "105".
    const QString armored = armoredAgeText(plainText, QStringLiteral("105"));
    QVERIFY(!armored.isEmpty());
    vornik::panels::VNByNumericalSequenceBox* box =
        m_controller->encryptionByNumericalSequenceBox();
    box->replaceNumericalSequence({{QStringLiteral("+"), QStringLiteral("5")}});
    auto* method = m_controller->mainWindow()->findChild<QRadioButton*>(
        QStringLiteral("byNumericalSequenceRadioButton"));
    QTest::mouseClick(method, Qt::LeftButton);
    QVERIFY(method->isChecked());
    m_controller->sourceTextView()->setPlainText(armored);
    auto* popUp = box->findChild<QComboBox*>(
        QStringLiteral("encryptionDecryptionNumericalSequencePopUpButton"));
    popUp->setCurrentIndex(popUp->findText(QStringLiteral("Decrypt")));
    QTest::mouseClick(box->findChild<QPushButton*>(
                          QStringLiteral("performEncryptDecryptNumericalSequenceButton")),
                      Qt::LeftButton);
    QVERIFY(!sheet(SheetTag::NotEncrypted)->isVisible());
    QTRY_COMPARE(destination(), plainText);
}

void AgeTextsTest::anArmoredAgeTextIsNotEncryptedAgain()
{
    // The already-encrypted check knows age's armor as it knows "Salted".
    m_controller->sourceTextView()->setPlainText(
        armoredAgeText(QStringLiteral("a"), QStringLiteral("pw")));
    vornik::panels::VNByPasswordBox* panel = m_controller->encryptionByPasswordBox();
    panel->encryptionDecryptionPasswordField()->setText(QStringLiteral("pw"));
    QComboBox* popUp = panel->encryptionDecryptionPasswordPopUpButton();
    popUp->setCurrentIndex(popUp->findText(QStringLiteral("Encrypt")));
    QTest::mouseClick(panel->performEncryptDecryptPasswordButton(), Qt::LeftButton);
    QTRY_VERIFY(sheet(SheetTag::AlreadyEncrypted)->isVisible());
    QCOMPARE(destination(), QStringLiteral("earlier"));
}

QTEST_MAIN(AgeTextsTest)
#include "tst_age_texts.moc"
