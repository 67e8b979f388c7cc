// Armored age texts in the window: pasted into the source view they count as
// encrypted, and both methods decrypt them, the password panel and the
// numerical sequence (whose value is the password), through the real CRYPT;
// with the File menu's item checked, texts are encrypted to that armor.

#include "app/ApplicationController.h"
#include "app/EncryptionFormatChoice.h"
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

// VORNIK_TEST_TOOLS_DIR must be a string literal set by the build. The window under test and the
// CRYPT processes started here both take their tools from this one directory.
const QString testTools = QStringLiteral(VORNIK_TEST_TOOLS_DIR);
// Latin, Cyrillic and Japanese letters together fit no single-byte encoding, so a result decoded
// as anything but Unicode cannot compare equal.
const QString plainText = QStringLiteral("Grüße aus Köln, 5 €\nПривет 日本\n");

// The armor CRYPT writes for the text's UTF-8 in the age format, as age -a
// would.
QString armoredAgeText(const QString& text, const QString& password)
{
    // The directory is deleted with its files on return, so the armor has to be read into a string
    // before then.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("text"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
        return {};
    // Closing flushes the buffered text; CRYPT opens the file by its path and could otherwise find
    // it empty.
    file.close();
    QProcess crypt;
    // An empty environment: CRYPT inherits no variables from the test's own.
    crypt.setProcessEnvironment(QProcessEnvironment());
    crypt.start(
        testTools + QStringLiteral("/CRYPT"),
        {QStringLiteral("--format"), QStringLiteral("age"), QStringLiteral("-er"), password, path});
    if (!crypt.waitForFinished() || crypt.exitCode() != 0)
        return {};
    // The output lies beside the input with the suffix appended: "text" gives "text.age".
    QFile armored(path + QStringLiteral(".age"));
    if (!armored.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(armored.readAll());
}

} // namespace

// Each test, and each data row, gets a window of its own from init(). The tests work its widgets
// as a user would, then wait for the destination view or a sheet to show the outcome.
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
    void encryptsTextsInTheAgeFormatWhenChosen();

private:
    QString destination() const
    {
        return vornik::panels::plainTextOf(m_controller->destinationTextView());
    }
    // The tests call isVisible() on the result directly, so a sheet has to exist even while it is
    // not shown.
    QDialog* sheet(SheetTag tag) const { return m_controller->messageSheets()->sheet(tag); }

    std::unique_ptr<ApplicationController> m_controller;
};

void AgeTextsTest::init()
{
    m_controller = std::make_unique<ApplicationController>(ToolPaths::inDirectory(testTools));
    m_controller->applicationDidFinishLaunching();
    QVERIFY(QTest::qWaitForWindowExposed(m_controller->mainWindow()));
    // A marker that no test expects as a result: waiting for the destination to change cannot
    // succeed too early, and a refused run can be shown to have left it alone.
    m_controller->destinationTextView()->setPlainText(QStringLiteral("earlier"));
}

void AgeTextsTest::cleanup()
{
    // Runs after a failed test as well, so no window lasts into the next one.
    m_controller.reset();
}

void AgeTextsTest::decryptsWithThePassword_data()
{
    QTest::addColumn<QString>("around"); // what a mail or a paste puts around the armor
    QTest::newRow("as written") << QString();
    // With this row the source starts with a newline instead of the BEGIN line, so the armor has
    // to be recognized past leading blank lines.
    QTest::newRow("blank lines around it") << QStringLiteral("\n\n");
}

void AgeTextsTest::decryptsWithThePassword()
{
    QFETCH(QString, around);
    const QString armored = armoredAgeText(plainText, QStringLiteral("pass word"));
    // Also stops here when armoredAgeText failed, since it then returns an empty string.
    QVERIFY(armored.startsWith(QLatin1String("-----BEGIN AGE ENCRYPTED FILE-----\n")));
    m_controller->sourceTextView()->setPlainText(around + armored + around);
    vornik::panels::VNByPasswordBox* panel = m_controller->encryptionByPasswordBox();
    panel->encryptionDecryptionPasswordField()->setText(QStringLiteral("pass word"));
    QComboBox* popUp = panel->encryptionDecryptionPasswordPopUpButton();
    popUp->setCurrentIndex(popUp->findText(QStringLiteral("Decrypt")));
    QTest::mouseClick(panel->performEncryptDecryptPasswordButton(), Qt::LeftButton);
    QVERIFY(!sheet(SheetTag::NotEncrypted)->isVisible());
    // The result arrives through the event loop, which this keeps running while it polls.
    QTRY_COMPARE(destination(), plainText);
}

void AgeTextsTest::decryptsWithTheNumericalSequence()
{
    // Starting number 100, then + 5: the password is "105".
    const QString armored = armoredAgeText(plainText, QStringLiteral("105"));
    QVERIFY(!armored.isEmpty());
    vornik::panels::VNByNumericalSequenceBox* box =
        m_controller->encryptionByNumericalSequenceBox();
    // Only the operation is set. The 100 is the number a new box starts with, so another default
    // would change the password from 105 and fail the test.
    box->replaceNumericalSequence({{QStringLiteral("+"), QStringLiteral("5")}});
    auto* method = m_controller->mainWindow()->findChild<QRadioButton*>(
        QStringLiteral("byNumericalSequenceRadioButton"));
    QTest::mouseClick(method, Qt::LeftButton);
    // Makes sure the click really switched the method before the box's own controls are used.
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
    // Compared only once the sheet is up, when the run has been refused: the marker from init()
    // must still be there.
    QCOMPARE(destination(), QStringLiteral("earlier"));
}

void AgeTextsTest::encryptsTextsInTheAgeFormatWhenChosen()
{
    // "Grüße" has Mac OS Roman bytes, which the native format would take;
    // in age's format the text is its UTF-8, as age's users expect.
    const QString text = QStringLiteral("Grüße\n");
    // Triggering toggles the item, so this relies on its being unchecked in a new window.
    m_controller->encryptionFormatChoice()->action()->trigger();
    m_controller->sourceTextView()->setPlainText(text);
    vornik::panels::VNByPasswordBox* panel = m_controller->encryptionByPasswordBox();
    panel->encryptionDecryptionPasswordField()->setText(QStringLiteral("pw"));
    QComboBox* popUp = panel->encryptionDecryptionPasswordPopUpButton();
    popUp->setCurrentIndex(popUp->findText(QStringLiteral("Encrypt")));
    QTest::mouseClick(panel->performEncryptDecryptPasswordButton(), Qt::LeftButton);
    QTRY_VERIFY(destination().startsWith(QLatin1String("-----BEGIN AGE ENCRYPTED FILE-----\n")));
    // Checked without waiting: the armor has to reach the view in one piece.
    QVERIFY(destination().endsWith(QLatin1String("-----END AGE ENCRYPTED FILE-----\n")));

    // CRYPT decrypts it apart from the window to the text's UTF-8.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("text.age"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(destination().toLatin1());
    file.close();
    QProcess crypt;
    crypt.setProcessEnvironment(QProcessEnvironment());
    // No --format here, unlike in armoredAgeText: CRYPT has to tell the format from the file.
    crypt.start(testTools + QStringLiteral("/CRYPT"),
                {QStringLiteral("-d"), QStringLiteral("pw"), path});
    QVERIFY(crypt.waitForFinished());
    QCOMPARE(crypt.exitCode(), 0);
    QFile plain(dir.filePath(QStringLiteral("text")));
    QVERIFY(plain.open(QIODevice::ReadOnly));
    // Bytes are compared, not strings: "Grüße" and its newline are 8 bytes in UTF-8 but 6 in Mac
    // OS Roman, so the wrong encoding shows.
    QCOMPARE(plain.readAll(), text.toUtf8());

    // And the window takes it back, decrypting needing no choice.
    m_controller->encryptionFormatChoice()->action()->trigger();
    // The destination still holds the armor and becomes the source. As it differs from the text,
    // the last comparison passes only after the decryption has replaced it.
    m_controller->sourceTextView()->setPlainText(destination());
    popUp->setCurrentIndex(popUp->findText(QStringLiteral("Decrypt")));
    QTest::mouseClick(panel->performEncryptDecryptPasswordButton(), Qt::LeftButton);
    QTRY_COMPARE(destination(), text);
}

QTEST_MAIN(AgeTextsTest)
#include "tst_age_texts.moc"
