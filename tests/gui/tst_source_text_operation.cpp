// The Encrypt/Decrypt choice follows a source text that arrives whole, by
// Open Text…, Use Result as Source, a paste or a drop: both method panels
// are set to decrypt an encrypted text and to encrypt any other, and the
// status bar says so. Typing, and a paste into a text the view holds, leave
// the choice as the user made it.

#include "app/ApplicationController.h"
#include "app/EditMenu.h"
#include "app/SourceTextOperation.h"
#include "app/TextFileCommands.h"
#include "app/Translations.h"
#include "panels/MethodPanel.h"
#include "panels/ViewText.h"
#include "panels/VNByPasswordBox.h"
#include "tests/support/WindowSystem.h"

#include <memory>
#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QButtonGroup>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QFile>
#include <QMainWindow>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

using vornik::app::ApplicationController;
using vornik::app::SourceTextOperation;
using vornik::cipher::ToolPaths;
using vornik::panels::PanelOperation;

Q_DECLARE_METATYPE(PanelOperation)

namespace {

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The text form that CRYPT wrote for a vector (after its "encrypted-base64:"
// line, the file's bytes in base64).
QString nativeText()
{
    const QByteArray vector =
        contentOf(QStringLiteral(VORNIK_TEST_DATA_DIR "/vectors/native-text-short.txt"));
    const qsizetype start = vector.indexOf("encrypted-base64:\n");
    return start < 0 ? QString()
                     : QString::fromLatin1(QByteArray::fromBase64(vector.mid(start + 18)));
}

// An armored age file of the age test kit, after the kit's header.
QString ageArmor()
{
    const QByteArray kit =
        contentOf(QStringLiteral(VORNIK_TEST_DATA_DIR "/age-testkit/armor_scrypt"));
    return QString::fromLatin1(kit.mid(kit.indexOf("\n\n") + 2));
}

const QString letter = QStringLiteral("Dear Anna,\nsee you at noon.\n");
// It begins as an encrypted text might, and is none.
const QString lookAlike = QStringLiteral("Salted caramel; my PIN is 4711");

PanelOperation opposite(PanelOperation operation)
{
    return operation == PanelOperation::Decrypt ? PanelOperation::Encrypt : PanelOperation::Decrypt;
}

} // namespace

class SourceTextOperationTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void theChoiceFollowsATextThatArrivesWhole_data();
    void theChoiceFollowsATextThatArrivesWhole();
    void theLineIsSaidInGerman(); // last: the German catalogue stays installed

private:
    QPlainTextEdit* source() const { return m_controller->sourceTextView(); }
    QString statusLine() const { return m_controller->mainWindow()->statusBar()->currentMessage(); }
    void dropText(const QString& text);

    QTemporaryDir m_dir;
    std::unique_ptr<ApplicationController> m_controller;
};

void SourceTextOperationTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(!nativeText().isEmpty() && !ageArmor().isEmpty(), "the vectors are missing");
}

void SourceTextOperationTest::init()
{
    m_controller = std::make_unique<ApplicationController>(
        ToolPaths::inDirectory(QStringLiteral(VORNIK_TEST_TOOLS_DIR)));
    m_controller->applicationDidFinishLaunching();
    QVERIFY(window_test::waitUntilActive(m_controller->mainWindow()));
}

void SourceTextOperationTest::cleanup()
{
    m_controller.reset();
}

void SourceTextOperationTest::dropText(const QString& text)
{
    // What a text editor's drag carries: the text alone, no file.
    QMimeData data;
    data.setText(text);
    QWidget* viewport = source()->viewport();
    const QPoint point = viewport->rect().center();
    QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &enter);
    QVERIFY(enter.isAccepted());
    QDragMoveEvent move(point, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &move);
    QDropEvent drop(QPointF(point), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(viewport, &drop);
    QVERIFY(drop.isAccepted());
}

void SourceTextOperationTest::theChoiceFollowsATextThatArrivesWhole_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("before"); // the source text beforehand
    QTest::addColumn<QString>("text");   // what arrives
    QTest::addColumn<int>("method");     // 0 by password, 1 by numerical sequence
    QTest::addColumn<bool>("follows");
    QTest::addColumn<PanelOperation>("calledFor");

    const QString native = nativeText();
    const QString age = ageArmor();
    const auto decrypt = PanelOperation::Decrypt;
    const auto encrypt = PanelOperation::Encrypt;
    QTest::newRow("open an encrypted file") << "open" << letter << native << 0 << true << decrypt;
    QTest::newRow("open an age file, sequence chosen")
        << "open" << letter << age << 1 << true << decrypt;
    QTest::newRow("open a plain file") << "open" << native << letter << 0 << true << encrypt;
    QTest::newRow("open a look-alike") << "open" << native << lookAlike << 0 << true << encrypt;
    QTest::newRow("paste an encrypted text into the empty view")
        << "paste" << QString() << native << 0 << true << decrypt;
    QTest::newRow("paste a plain text into the empty view, sequence chosen")
        << "paste" << QString() << letter << 1 << true << encrypt;
    QTest::newRow("paste an encrypted text over the whole text")
        << "paste over all" << letter << age << 0 << true << decrypt;
    QTest::newRow("paste an encrypted text into a text")
        << "paste" << letter << native << 0 << false << decrypt;
    QTest::newRow("paste a plain text into an encrypted text")
        << "paste" << native << letter << 0 << false << encrypt;
    QTest::newRow("drop an encrypted text into the empty view")
        << "drop" << QString() << native << 0 << true << decrypt;
    QTest::newRow("drop a plain text into the empty view")
        << "drop" << QString() << letter << 1 << true << encrypt;
    QTest::newRow("drop an encrypted text into a text")
        << "drop" << letter << native << 0 << false << decrypt;
    QTest::newRow("type an encrypted text")
        << "type" << QString() << native << 0 << false << decrypt;
    QTest::newRow("use an encrypted result as source")
        << "use result" << letter << native << 1 << true << decrypt;
    QTest::newRow("use a plain result as source")
        << "use result" << native << letter << 0 << true << encrypt;
}

void SourceTextOperationTest::theChoiceFollowsATextThatArrivesWhole()
{
    QFETCH(QString, how);
    QFETCH(QString, before);
    QFETCH(QString, text);
    QFETCH(int, method);
    QFETCH(bool, follows);
    QFETCH(PanelOperation, calledFor);

    QTest::mouseClick(m_controller->encryptionMethodMatrix()->button(method), Qt::LeftButton);
    // Both panels start on the other choice, so that a change shows.
    const QList<vornik::panels::MethodPanel*>& panels = m_controller->methodPanels();
    for (vornik::panels::MethodPanel* panel : panels)
        panel->chooseOperation(opposite(calledFor));
    source()->setPlainText(before);
    m_controller->mainWindow()->statusBar()->showMessage(QStringLiteral("an earlier line"));
    source()->setFocus(Qt::OtherFocusReason);

    QString expectedText = text;
    if (how == "open") {
        const QString path = m_dir.filePath(QStringLiteral("opened.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(file.write(text.toUtf8()) == text.toUtf8().size());
        file.close();
        QVERIFY(m_controller->textFileCommands()->openTextFile(path));
    } else if (how.startsWith("paste")) {
        QGuiApplication::clipboard()->setText(text);
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), text);
        if (how == "paste over all")
            source()->selectAll();
        else
            source()->moveCursor(QTextCursor::End);
        // Through the Edit menu's item, as a user pastes.
        QAction* paste =
            m_controller->mainWindow()->findChild<QAction*>(QStringLiteral("pasteMenuItem"));
        QVERIFY(paste);
        QTRY_VERIFY(paste->isEnabled());
        paste->trigger();
        if (how == "paste")
            expectedText = before + text;
    } else if (how == "drop") {
        dropText(text);
        expectedText.clear(); // where a drop goes in a text is the pointer's to say
    } else if (how == "type") {
        // Key by key; keyClicks takes no line break.
        for (const QChar c : text) {
            if (c == u'\n')
                QTest::keyClick(source(), Qt::Key_Return);
            else
                QTest::keyClick(source(), c.toLatin1());
        }
    } else if (how == "use result") {
        m_controller->destinationTextView()->setPlainText(text);
        m_controller->editMenu()->useResultAsSource();
    }
    const QString sourceText = vornik::panels::plainTextOf(source());
    if (expectedText.isEmpty())
        QVERIFY2(sourceText.contains(text), qPrintable(sourceText));
    else
        QCOMPARE(sourceText, expectedText);

    const PanelOperation chosen = follows ? calledFor : opposite(calledFor);
    for (vornik::panels::MethodPanel* panel : panels)
        QCOMPARE(panel->chosenOperation(), chosen);
    // What a screen reader reads of the pop-up is what it shows.
    auto* popUp = m_controller->mainWindow()->findChild<QComboBox*>(
        method == 0 ? QStringLiteral("encryptionDecryptionPasswordPopUpButton")
                    : QStringLiteral("encryptionDecryptionNumericalSequencePopUpButton"));
    QVERIFY(popUp);
    QCOMPARE(QAccessible::queryAccessibleInterface(popUp)->text(QAccessible::Name),
             popUp->currentText());

    const QString line = statusLine();
    if (!follows) {
        QCOMPARE(line, QStringLiteral("an earlier line"));
    } else {
        QVERIFY2(line.endsWith(SourceTextOperation::chosenLine(calledFor)), qPrintable(line));
        // Open Text… says what it opened first.
        QCOMPARE(line.startsWith(QStringLiteral("Opened “opened.txt”")), how == "open");
    }
}

void SourceTextOperationTest::theLineIsSaidInGerman()
{
    QVERIFY(
        vornik::app::installTranslations(QLocale(QLocale::German, QLocale::Germany)).application);
    // Built anew, so that every text of the window is German.
    init();
    source()->clear();
    QGuiApplication::clipboard()->setText(ageArmor());
    QTRY_VERIFY(source()->canPaste());
    source()->paste();
    QCOMPARE(statusLine(),
             QStringLiteral("Der Ausgangstext ist verschlüsselt: Entschlüsseln gewählt"));
    QCOMPARE(m_controller->encryptionByPasswordBox()
                 ->encryptionDecryptionPasswordPopUpButton()
                 ->currentText(),
             QStringLiteral("Entschlüsseln"));
}

QTEST_MAIN(SourceTextOperationTest)
#include "tst_source_text_operation.moc"
