/*
 * Drives the password panel inside the real main window through simulated clicks and keys, then
 * reads back the text views, status bar, sheets and focus. Before each test or data row, init()
 * builds a fresh ApplicationController over a folder of tools, and cleanup() destroys it; tests
 * that need another folder reset the controller and build again. Most checks plant a known text in
 * the destination view, start a run with perform() and wait until the run session is idle, so that
 * an untouched destination can be told from a written one. Tests that must look into a running
 * tool use a shell script as CRYPT, which signals through files in a temporary folder.
 */
#include "app/ApplicationController.h"
#include "panels/BusyDialog.h"
#include "panels/MessageSheets.h"
#include "panels/PasswordStrength.h"
#include "panels/PendingFileBanner.h"
#include "panels/RunSession.h"
#include "panels/TextPipeline.h"
#include "panels/ViewText.h"
#include "panels/VNByNumericalSequenceBox.h"
#include "panels/VNByPasswordBox.h"
#include "tests/support/WindowSystem.h"

#include <memory>
#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <unistd.h>

using vornik::app::ApplicationController;
using vornik::cipher::CipherFailure;
using vornik::cipher::PipelineResult;
using vornik::cipher::ToolPaths;
using vornik::panels::PasswordStrength;
using vornik::panels::SheetTag;

// Lets the level travel in a QVariant, which the data column and QFETCH in strengthOfSomePasswords
// rely on. The macro specialises a template, so it has to stand at global scope.
Q_DECLARE_METATYPE(vornik::panels::PasswordStrength::Level)

namespace {

// The folder comes from the build as a string macro; its CRYPT and SHRED are also what the wrapper
// scripts in aWarningOfTheToolShowsWithTheResult start.
const QString testTools = QStringLiteral(VORNIK_TEST_TOOLS_DIR);
// build() puts this into the destination view. A test that finds it unchanged knows nothing was
// written there, and one that finds it missing knows the result replaced it and was not appended.
const QString earlierResult = QStringLiteral("the earlier destination text");
// An encrypted text as CRYPT writes it (tests/data/vectors/openssl-text.txt).
const QString encryptedText =
    QStringLiteral("Salted__\nAAECAwQFBges0dP71qwJBAgE0zffO1UZsfxML0z3DcJTYv4xhlfJysKo4zYNjzPe\n"
                   "FwJwP75/wYQ=\n");

// Everything a sheet must leave as it was.
struct WindowState
{
    // state() fills these fields by position, so a new or moved field needs the same change there.
    QString source;
    QString destination;
    QString password;
    // -1 is the index QComboBox itself gives for no selection.
    int operation = -1;
    // Taken from the perform button's enabled state, not from a flag of the panel.
    bool passwordPanelActive = false;
    // One entry for each widget inside the numerical sequence box, in the order findChildren()
    // returns them.
    QList<bool> sequencePanelEnabled;

    // The defaulted operator compares every field, so a field added to the struct takes part in
    // the sheet checks without further code.
    bool operator==(const WindowState&) const = default;
};

// A stand-in CRYPT that records each run and waits until the test lets it
// go (the file "release" appears), then copies its input as its output.
const QByteArray heldTool = R"(#!/bin/sh
echo run >> "@DIR@/runs"
while [ ! -e "@DIR@/release" ]; do /bin/sleep 0.02; done
# The switch, then the path, come last.
for a in "$@"; do switch=$path; path=$a; done
case "$switch" in
  -er) /bin/cat "$path" > "$path.crypt" ;;
  -dr) /bin/cat "$path" > "${path%.crypt}" ;;
esac
)";

// Counts how often a busy dialog is shown, whatever the timing.
class BusyDialogCounter : public QObject
{
public:
    // A filter on the application object sees the events of every widget in the GUI thread, so a
    // dialog created later is counted too. QObject's destructor ends the filtering, which lets a
    // test keep the counter as a local.
    BusyDialogCounter() { qApp->installEventFilter(this); }
    int shown() const { return m_shown; }

protected:
    // Counts Show events and not visible dialogs, so a dialog that flashes up between two polls is
    // still caught.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<vornik::panels::BusyDialog*>(watched))
            ++m_shown;
        // Returning false passes the event on; true would swallow it, and the dialogs would no
        // longer work.
        return false;
    }

private:
    int m_shown = 0;
};

// Gives the widget's centre in window coordinates, as needed when a click is sent to the window's
// QWindow and not to the widget.
QPoint centreIn(const QWidget* window, const QWidget* widget)
{
    return widget->mapTo(window, widget->rect().center());
}

} // namespace

// The password panel in the real main window, with the real CRYPT.
class PasswordPanelTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // QtTest finds these slots by name: a slot ending in _data runs first and fills the table,
    // then the slot without the ending runs once for each row. Renaming one of a pair means
    // renaming the other.
    void checksComeInTheirOrder_data();
    void checksComeInTheirOrder();
    void aSheetBlocksTheWindowUntilItEnds();
    void theEmptyPasswordSheetLeavesTheFocusInTheField_data();
    void theEmptyPasswordSheetLeavesTheFocusInTheField();
    void encryptsAndDecryptsThroughTheRealTool();
    void decryptsWhatOpensslWritesInBase64();
    void aRunWithoutResultLeavesTheDestinationAndSaysWhy_data();
    void aRunWithoutResultLeavesTheDestinationAndSaysWhy();
    void theShowButtonRevealsThePassword();
    void strengthOfSomePasswords_data();
    void strengthOfSomePasswords();
    void theStrengthLineFollowsTheField();
    void aRunShowsInTheWindowWithoutADialog();
    void aWarningOfTheToolShowsWithTheResult();
    void aSlowRunShowsTheDialogOnceAndCancelIsNoFailure_data();
    void aSlowRunShowsTheDialogOnceAndCancelIsNoFailure();
    void closingOrQuittingDuringARunAsksFirst_data();
    void closingOrQuittingDuringARunAsksFirst();

private:
    void build(const QString& toolsDirectory);
    // Builds the window anew over the stand-in CRYPT that waits until the
    // test releases it, written into the given folder.
    void buildWithHeldTool(const QTemporaryDir& tools);
    void perform(const QString& password, const QString& source, const QString& operation);
    // Returns once no run lives (at once when none was started).
    void waitForTheRun();
    void dismiss(SheetTag tag);
    QDialog* sheet(SheetTag tag) const { return m_controller->messageSheets()->sheet(tag); }
    WindowState state() const;
    QList<bool> enabledStates() const;

    // Owns the window and everything the accessors return. A pointer taken from it before a
    // reset() must not be used after it.
    std::unique_ptr<ApplicationController> m_controller;
    // Not owned. It dangles from a reset of the controller until build() fetches it again.
    vornik::panels::VNByPasswordBox* m_panel = nullptr;
};

// QtTest calls this before every test function and every data row, so no text, password or chosen
// method leaks from one row to the next.
void PasswordPanelTest::init()
{
    build(testTools);
}

void PasswordPanelTest::cleanup()
{
    m_controller.reset();
}

// A QVERIFY that fails in a helper returns from the helper only, and the calling test goes on.
// That is why tests ask QTest::currentTestFailed() after buildWithHeldTool().
void PasswordPanelTest::build(const QString& toolsDirectory)
{
    // The new controller is constructed before the assignment destroys the old one. Callers that
    // rebuild in the middle of a test therefore reset first, so that two main windows never exist
    // together.
    m_controller = std::make_unique<ApplicationController>(ToolPaths::inDirectory(toolsDirectory));
    m_panel = m_controller->encryptionByPasswordBox();
    m_controller->applicationDidFinishLaunching();
    // Focus and key checks mean something only in an active window, so the wait comes before any
    // input is sent.
    QVERIFY(window_test::waitUntilActive(m_controller->mainWindow()));
    m_controller->destinationTextView()->setPlainText(earlierResult);
}

// The script reports through the file "runs", with one line for each start, and waits for the file
// "release". Both lie in the given folder, so the folder must outlive the run, and a test using a
// new folder starts without either.
void PasswordPanelTest::buildWithHeldTool(const QTemporaryDir& tools)
{
    QFile script(tools.filePath(QStringLiteral("CRYPT")));
    QVERIFY(script.open(QIODevice::WriteOnly));
    // Works on a copy, since heldTool is shared by several tests. Both places where @DIR@ stands
    // receive the folder's path, encoded as the file system expects it.
    script.write(QByteArray(heldTool).replace("@DIR@", QFile::encodeName(tools.path())));
    // Closing writes out the buffered script before anything can start it.
    script.close();
    // A shell script needs the read permission besides the execute one, because the shell opens
    // the file itself.
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    m_controller.reset();
    build(tools.path());
}

// Types the password (ASCII only), sets the source text and the operation
// and presses the perform button.
void PasswordPanelTest::perform(const QString& password, const QString& source,
                                const QString& operation)
{
    // keyClicks() adds to what the field holds, so the field is cleared first. An empty password
    // types nothing and leaves the field empty, which is how the rows without a password work.
    QLineEdit* field = m_panel->encryptionDecryptionPasswordField();
    field->clear();
    QTest::keyClicks(field, password);
    m_controller->sourceTextView()->setPlainText(source);
    QComboBox* popUp = m_panel->encryptionDecryptionPasswordPopUpButton();
    // findText() returns -1 for an unknown name, which would clear the selection, so the operation
    // must match the pop-up's text exactly.
    popUp->setCurrentIndex(popUp->findText(operation));
    QTest::mouseClick(m_panel->performEncryptDecryptPasswordButton(), Qt::LeftButton);
    // When the panel refuses the run, there is none to wait for and this returns at once with the
    // sheet still up.
    waitForTheRun();
}

void PasswordPanelTest::waitForTheRun()
{
    // The macro keeps processing events while it polls, so the end of the process and the timers
    // of a test are handled during the wait. The limit is 60 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!m_controller->runSession()->isRunning(), 60000);
}

// Expects the sheet to be up: it needs the sheet's window handle and checks right after the click
// that the sheet has gone.
void PasswordPanelTest::dismiss(SheetTag tag)
{
    QDialog* shown = sheet(tag);
    auto* button = shown->findChild<QPushButton*>(QStringLiteral("dismissButton"));
    QVERIFY(button);
    // The click enters through the sheet's window and is routed to the button from there, as a
    // real one is, so a covered or misplaced button would not get it.
    QTest::mouseClick(shown->windowHandle(), Qt::LeftButton, {}, centreIn(shown, button));
    QVERIFY(!shown->isVisible());
}

WindowState PasswordPanelTest::state() const
{
    // The order follows the fields of WindowState. Both texts go through plainTextOf() as in the
    // other tests, so they compare alike.
    return {vornik::panels::plainTextOf(m_controller->sourceTextView()),
            vornik::panels::plainTextOf(m_controller->destinationTextView()),
            m_panel->encryptionDecryptionPasswordField()->text(),
            m_panel->encryptionDecryptionPasswordPopUpButton()->currentIndex(),
            m_panel->performEncryptDecryptPasswordButton()->isEnabled(),
            enabledStates()};
}

// Lists one flag for each descendant widget. Comparing two such lists also notices a widget added
// or removed in between, because the lengths then differ.
QList<bool> PasswordPanelTest::enabledStates() const
{
    QList<bool> states;
    const auto widgets = m_controller->encryptionByNumericalSequenceBox()->findChildren<QWidget*>();
    for (const QWidget* widget : widgets)
        states << widget->isEnabled();
    return states;
}

// Rows with several faults at once settle which check wins. With neither password nor text the tag
// is 10, while with a password and no text it is 30, so the password is checked before the text.
void PasswordPanelTest::checksComeInTheirOrder_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("sheetTag"); // 0: no sheet, the tool runs

    const QString encrypt = QStringLiteral("Encrypt");
    const QString decrypt = QStringLiteral("Decrypt");
    // The tag is the number behind SheetTag, which the test casts back.
    QTest::newRow("no password, no text") << QString() << QString() << encrypt << 10;
    QTest::newRow("no password, encrypted text") << QString() << "Salted" << decrypt << 10;
    QTest::newRow("no text, encrypt") << "secret" << QString() << encrypt << 30;
    QTest::newRow("no text, decrypt") << "secret" << QString() << decrypt << 30;
    // The whole encrypted text is refused for encryption with 40, while the bare word "Salted" in
    // the next row is encrypted like any other text.
    QTest::newRow("encrypt an encrypted text") << "secret" << encryptedText << encrypt << 40;
    // A text is encrypted when it is one as a whole, not when it begins with "Salted".
    QTest::newRow("encrypt Salted") << "secret"
                                    << "Salted" << encrypt << 0;
    QTest::newRow("encrypt Salted caramel")
        << "secret" << QStringLiteral("Salted caramel; my PIN is 4711") << encrypt << 0;
    QTest::newRow("decrypt Salted caramel")
        << "secret" << QStringLiteral("Salted caramel; my PIN is 4711") << decrypt << 50;
    // Case counts: neither "salted" nor "SALTED" passes as the start of an encrypted text, and in
    // the next rows neither does a blank in front nor a shorter beginning.
    QTest::newRow("decrypt salted") << "secret"
                                    << "salted text" << decrypt << 50;
    QTest::newRow("decrypt SALTED") << "secret"
                                    << "SALTED text" << decrypt << 50;
    QTest::newRow("decrypt blank first") << "secret"
                                         << " Salted" << decrypt << 50;
    QTest::newRow("decrypt one character") << "secret"
                                           << "S" << decrypt << 50;
    QTest::newRow("decrypt five characters") << "secret"
                                             << "Salte" << decrypt << 50;
    QTest::newRow("encrypt salted") << "secret"
                                    << "salted" << encrypt << 0;
    QTest::newRow("encrypt SALTED") << "secret"
                                    << "SALTED" << encrypt << 0;
    QTest::newRow("encrypt one character") << "secret"
                                           << "S" << encrypt << 0;
    QTest::newRow("encrypt five characters") << "secret"
                                             << "Salte" << encrypt << 0;
    // Only a password of no characters is refused; three blanks are a password like any other, and
    // the tool runs.
    QTest::newRow("blanks only password") << "   "
                                          << "some text" << encrypt << 0;
}

void PasswordPanelTest::checksComeInTheirOrder()
{
    QFETCH(QString, password);
    QFETCH(QString, source);
    QFETCH(QString, operation);
    QFETCH(int, sheetTag);
    QStatusBar* statusBar = m_controller->mainWindow()->statusBar();
    // Plants a message like that of a finished run, so that a refusal which left the status line
    // alone would be noticed.
    statusBar->showMessage(QStringLiteral("Encrypted 3 characters"));

    perform(password, source, operation);
    const QString destination = vornik::panels::plainTextOf(m_controller->destinationTextView());

    // Looks at each QDialog below the main window and not just the expected one, so a second sheet
    // opened by a later check fails the row as well.
    const QList<QDialog*> sheets = m_controller->mainWindow()->findChildren<QDialog*>();
    for (QDialog* each : sheets) {
        // The test for 0 comes first, so sheet() is never asked for a tag that stands for no
        // sheet.
        const bool expected = sheetTag != 0 && each == sheet(SheetTag(sheetTag));
        QVERIFY2(each->isVisible() == expected, qPrintable(each->objectName()));
    }
    // A refusal leaves both texts alone and names the operation in the status line: "Decrypt" in
    // lower case plus "ed: " makes "Nothing was decrypted: ". Only the beginning is compared, as
    // the reason after it differs by sheet.
    if (sheetTag != 0) {
        QCOMPARE(destination, earlierResult);
        QCOMPARE(vornik::panels::plainTextOf(m_controller->sourceTextView()), source);
        // The refusal's own line, not the earlier run's.
        QVERIFY2(
            statusBar->currentMessage().startsWith("Nothing was " + operation.toLower() + "ed: "),
            qPrintable(statusBar->currentMessage()));
        dismiss(SheetTag(sheetTag));
    } else {
        // What CRYPT writes begins with "Salted", so this shows that the tool ran and its output
        // arrived.
        QVERIFY2(destination.startsWith(QStringLiteral("Salted")), qPrintable(destination));
        QVERIFY(!destination.contains(earlierResult));
    }
}

void PasswordPanelTest::aSheetBlocksTheWindowUntilItEnds()
{
    QMainWindow* window = m_controller->mainWindow();
    QPushButton* performButton = m_panel->performEncryptDecryptPasswordButton();
    QComboBox* popUp = m_panel->encryptionDecryptionPasswordPopUpButton();
    // Two faults are set up together: no password, and plain words to decrypt. The first click
    // meets the password check; once a password is there, the next click that gets through must
    // raise the other sheet, which tells the two clicks apart.
    popUp->setCurrentIndex(popUp->findText(QStringLiteral("Decrypt")));
    m_controller->sourceTextView()->setPlainText(QStringLiteral("plain words"));
    QTest::mouseClick(performButton, Qt::LeftButton);
    QDialog* emptyPassword = sheet(SheetTag::EmptyPassword);
    QVERIFY(QTest::qWaitForWindowExposed(emptyPassword));
    QCOMPARE(QApplication::activeModalWidget(), emptyPassword);

    // Set by the program, since the open sheet keeps a user from typing here. The snapshot is
    // taken after it, so "pw" belongs to the state that must survive.
    m_panel->encryptionDecryptionPasswordField()->setText(QStringLiteral("pw"));
    const WindowState before = state();

    // A click on the window as a person makes it reaches nothing.
    QSignalSpy pressed(performButton, &QPushButton::clicked);
    // Sent to the window's handle, because modality is applied where window events are dispatched.
    // A click delivered straight to the button would not show whether the sheet blocks it.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, centreIn(window, performButton));
    QCOMPARE(pressed.count(), 0);
    QVERIFY(!sheet(SheetTag::NotEncrypted)->isVisible());

    // Escape ends the sheet as its button would, and changes nothing else.
    QTest::keyClick(emptyPassword->windowHandle(), Qt::Key_Escape);
    QVERIFY(!emptyPassword->isVisible());
    QCOMPARE(state(), before);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);

    // The window takes clicks again.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, centreIn(window, performButton));
    // The spy has listened since before the blocked click, so a count of 1 means that only this
    // click reached the button.
    QCOMPARE(pressed.count(), 1);
    QVERIFY(sheet(SheetTag::NotEncrypted)->isVisible());
    dismiss(SheetTag::NotEncrypted);
    QCOMPARE(state(), before);
}

// Goes from plain text to encrypted and back through the window, so the encoding and line ends of
// both directions are tested together.
void PasswordPanelTest::encryptsAndDecryptsThroughTheRealTool()
{
    // Blanks and a quote in the password are passed on as typed.
    const QString password = QStringLiteral(" pass \"word\" ");
    // Mixes a tab, characters of different UTF-8 lengths, one beyond the 16-bit range and a final
    // line break. The no-break space is the delicate one: QPlainTextEdit::toPlainText() would turn
    // it into a plain space, so the views are read through plainTextOf().
    const QString plainText =
        QStringLiteral("First line, caf\u00e9 \u20ac 5\n\tSecond line\u00a0with a no-break space\n"
                       "\u041f\u0440\u0438\u0432\u0435\u0442 \u65e5\u672c \U0001F600\n");
    m_controller->sourceTextView()->setPlainText(plainText);
    m_panel->encryptionDecryptionPasswordField()->setText(password);
    QComboBox* popUp = m_panel->encryptionDecryptionPasswordPopUpButton();
    popUp->setCurrentIndex(popUp->findText(QStringLiteral("Encrypt")));
    QTest::mouseClick(m_panel->performEncryptDecryptPasswordButton(), Qt::LeftButton);
    waitForTheRun();

    const QString encrypted = vornik::panels::plainTextOf(m_controller->destinationTextView());
    QVERIFY2(encrypted.startsWith(QStringLiteral("Salted")), qPrintable(encrypted));
    QVERIFY(!encrypted.contains(earlierResult));
    QVERIFY(!encrypted.contains(QStringLiteral("Second line")));
    QCOMPARE(vornik::panels::plainTextOf(m_controller->sourceTextView()), plainText);

    // Decrypting, started with Return in the field, gives the text back whole.
    m_controller->sourceTextView()->setPlainText(encrypted);
    // Puts the known text back, so that the text compared below can only come from the second run.
    m_controller->destinationTextView()->setPlainText(earlierResult);
    popUp->setCurrentIndex(popUp->findText(QStringLiteral("Decrypt")));
    QTest::keyClick(m_panel->encryptionDecryptionPasswordField(), Qt::Key_Return);
    waitForTheRun();
    QCOMPARE(vornik::panels::plainTextOf(m_controller->destinationTextView()), plainText);

    // While the other method is chosen, Return in the field does nothing.
    m_controller->destinationTextView()->setPlainText(earlierResult);
    m_panel->setEncryptionMethodByNumericalSequence();
    QTest::keyClick(m_panel->encryptionDecryptionPasswordField(), Qt::Key_Return);
    // No wait comes before this, as the key event has been handled by the time keyClick() returns
    // and a run would already have begun.
    QVERIFY(!m_controller->runSession()->isRunning());
    QCOMPARE(vornik::panels::plainTextOf(m_controller->destinationTextView()), earlierResult);
}

void PasswordPanelTest::decryptsWhatOpensslWritesInBase64()
{
    if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
        QSKIP("the openssl command is not installed");
    const QString plainText = QStringLiteral("A letter\nwith two lines, caf\u00e9\n");
    QProcess openssl;
    // With no input or output file named, openssl reads standard input and writes standard output.
    // -a asks for base64 text, and -pbkdf2 selects the key derivation.
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("enc"), QStringLiteral("-aes-256-cbc"), QStringLiteral("-pbkdf2"),
                   QStringLiteral("-a"), QStringLiteral("-pass"), QStringLiteral("pass:pw")});
    QVERIFY(openssl.waitForStarted());
    openssl.write(plainText.toUtf8());
    // openssl reads until the end of its input, so without closing the channel it would wait for
    // more and never finish.
    openssl.closeWriteChannel();
    QVERIFY(openssl.waitForFinished());
    const QString encrypted = QString::fromLatin1(openssl.readAllStandardOutput());
    // This form does not begin with "Salted" as CRYPT's own output does, so the panel must
    // recognise a second shape of encrypted text.
    QVERIFY2(encrypted.startsWith(QStringLiteral("U2FsdGVkX1")), qPrintable(encrypted));

    m_controller->sourceTextView()->setPlainText(encrypted);
    m_panel->encryptionDecryptionPasswordField()->setText(QStringLiteral("pw"));
    QComboBox* popUp = m_panel->encryptionDecryptionPasswordPopUpButton();
    popUp->setCurrentIndex(popUp->findText(QStringLiteral("Decrypt")));
    QTest::mouseClick(m_panel->performEncryptDecryptPasswordButton(), Qt::LeftButton);
    waitForTheRun();
    QVERIFY(!sheet(SheetTag::NotEncrypted)->isVisible());
    QCOMPARE(vornik::panels::plainTextOf(m_controller->destinationTextView()), plainText);
}

// Each row ends in a failure sheet and a status line. A row with encryptWith first makes its
// encrypted text with the real tool; the others use the source as written.
void PasswordPanelTest::aRunWithoutResultLeavesTheDestinationAndSaysWhy_data()
{
    QTest::addColumn<QString>("toolsDirectory"); // empty: the test build
    QTest::addColumn<QString>("encryptWith");    // empty: the source is used as it is
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("status");

    const QString wrong = QStringLiteral("Decryption failed: wrong password or damaged text");
    QTest::newRow("wrong password")
        << QString() << "right"
        << "a secret text"
        << "Decrypt"
        << "wrong" << int(CipherFailure::WrongPasswordOrDamaged) << wrong;
    // The text is encrypted with blanks around the password and decrypted without them. It has to
    // fail: trimming the password anywhere on the way would make the two equal and the row would
    // succeed.
    QTest::newRow("password trimmed")
        << QString() << " right "
        << "a secret text"
        << "Decrypt"
        << "right" << int(CipherFailure::WrongPasswordOrDamaged) << wrong;
    // The source is used as it stands. Its first line is "Salted-V", the second "AQAA", and the
    // third holds the § between "QUJD" and "DEF", which gives the line number 3 expected in the
    // sheet.
    QTest::newRow("stray character")
        << QString() << QString() << "Salted-V\nAQAA\nQUJD\u00a7DEF\n"
        << "Decrypt"
        << "pw" << int(CipherFailure::NotRecognised)
        << "Decryption failed: the text is not recognised as encrypted";
    // No tools lie in this folder, so the panel's own checks pass and the start of the program is
    // what fails.
    QTest::newRow("tool missing") << "/nonexistent/vornik-tools" << QString() << "some text"
                                  << "Encrypt"
                                  << "pw" << int(CipherFailure::ToolNotStartable)
                                  << "Encryption failed: the cipher program could not be started";
}

void PasswordPanelTest::aRunWithoutResultLeavesTheDestinationAndSaysWhy()
{
    QFETCH(QString, toolsDirectory);
    QFETCH(QString, encryptWith);
    QFETCH(QString, source);
    QFETCH(QString, operation);
    QFETCH(QString, password);
    QFETCH(int, failure);
    QFETCH(QString, status);

    if (!toolsDirectory.isEmpty()) {
        // init() has already built a window over the test tools; it goes before one over the row's
        // folder is made.
        m_controller.reset();
        build(toolsDirectory);
    }
    if (!encryptWith.isEmpty()) {
        perform(encryptWith, source, QStringLiteral("Encrypt"));
        // The fresh output becomes the source of the run under test, and the destination is set
        // back so that the comparison after the failure still proves something.
        source = vornik::panels::plainTextOf(m_controller->destinationTextView());
        QVERIFY(source.startsWith(QStringLiteral("Salted")));
        m_controller->destinationTextView()->setPlainText(earlierResult);
    }

    perform(password, source, operation);
    QCOMPARE(vornik::panels::plainTextOf(m_controller->destinationTextView()), earlierResult);
    QCOMPARE(vornik::panels::plainTextOf(m_controller->sourceTextView()), source);
    QCOMPARE(m_controller->mainWindow()->statusBar()->currentMessage(), status);

    QDialog* failureSheet = sheet(SheetTag::Failure);
    QVERIFY(failureSheet->isVisible());
    const QString reason = failureSheet->findChild<QLabel*>(QStringLiteral("reasonLabel"))->text();
    QVERIFY(!reason.isEmpty());
    // For a program that could not be started, only a reason that is not empty is asked for; the
    // other failures are compared word for word.
    if (failure != int(CipherFailure::ToolNotStartable)) {
        // Builds by hand the result that the run should have produced and lets failureMessage()
        // word it, so the sheet must show that wording unchanged.
        PipelineResult expected;
        expected.failure = CipherFailure(failure);
        if (expected.failure == CipherFailure::NotRecognised) {
            // The character the user sees, and its line.
            expected.detail = QStringLiteral("\u00a7");
            // Lines count from 1, as a user counts them.
            expected.strayLine = 3;
            QVERIFY2(reason.contains(QStringLiteral("“§” (U+00A7) on line 3")), qPrintable(reason));
        }
        QCOMPARE(reason, expected.failureMessage());
    }
    dismiss(SheetTag::Failure);
    QCOMPARE(vornik::panels::plainTextOf(m_controller->destinationTextView()), earlierResult);
}

void PasswordPanelTest::theEmptyPasswordSheetLeavesTheFocusInTheField_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("closedBy");
    // Three starting points times three ways of closing give nine rows, with names such as "source
    // view, Escape".
    for (const char* from : {"perform button", "source view", "pending file"}) {
        for (const char* closedBy : {"button", "Escape", "Return"})
            QTest::addRow("%s, %s", from, closedBy) << from << closedBy;
    }
}

// The sheet says to type a password; what is typed next goes into the
// password field, never into the source text in clear.
void PasswordPanelTest::theEmptyPasswordSheetLeavesTheFocusInTheField()
{
    QFETCH(QString, from);
    QFETCH(QString, closedBy);
    QPlainTextEdit* source = m_controller->sourceTextView();
    source->setPlainText(QStringLiteral("the source"));
    QLineEdit* field = m_panel->encryptionDecryptionPasswordField();
    // The cast gives both branches one pointer type, as a text edit and a button have none in
    // common by themselves. The pending file rows start from the button too.
    QWidget* started = from == QLatin1String("source view")
                           ? static_cast<QWidget*>(source)
                           : m_panel->performEncryptDecryptPasswordButton();
    started->activateWindow();
    started->setFocus(Qt::OtherFocusReason);
    // The focus may arrive only after some events, and the test is about where it goes from a
    // known place, so it waits.
    QTRY_VERIFY_WITH_TIMEOUT(started->hasFocus(), 2000);
    if (from == QLatin1String("source view")) {
        // Ctrl+Return in the source view starts the operation, as the button does.
        QTest::keyClick(source, Qt::Key_Return, Qt::ControlModifier);
    } else if (from == QLatin1String("pending file")) {
        // A file command asks for the password the same way.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QFile file(folder.filePath(QStringLiteral("notes.txt")));
        // Opening for writing creates the file; it can stay empty, because the missing password
        // stops the command.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        m_controller->offerFile(file.fileName());
        vornik::panels::PendingFileBanner* banner = m_controller->pendingFileBanner();
        QTRY_VERIFY(banner->isOffered());
        QTest::mouseClick(banner->confirmButton(), Qt::LeftButton);
    } else {
        // Space presses the focused button, so this start goes by keyboard and the focus is on the
        // button when the sheet opens.
        QTest::keyClick(started, Qt::Key_Space);
    }
    QDialog* shown = sheet(SheetTag::EmptyPassword);
    QTRY_VERIFY_WITH_TIMEOUT(shown->isVisible(), 2000);
    // Return and Escape below are meant for the sheet, so it must be the active window first.
    QTRY_VERIFY(shown->isActiveWindow());

    if (closedBy == QLatin1String("button")) {
        dismiss(SheetTag::EmptyPassword);
    } else {
        QTest::keyClick(shown,
                        closedBy == QLatin1String("Escape") ? Qt::Key_Escape : Qt::Key_Return);
    }
    QTRY_VERIFY(!shown->isVisible());
    QTRY_COMPARE(QApplication::focusWidget(), field);
    // Typed into whichever widget has the focus and not into the field by name. Were the focus
    // still in the source view, the letters would land there and the last comparison would fail.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("typed"));
    QCOMPARE(field->text(), QStringLiteral("typed"));
    QCOMPARE(vornik::panels::plainTextOf(source), QStringLiteral("the source"));
}

void PasswordPanelTest::theShowButtonRevealsThePassword()
{
    QLineEdit* field = m_panel->encryptionDecryptionPasswordField();
    auto* show = m_panel->findChild<QAbstractButton*>(QStringLiteral("showPasswordButton"));
    QVERIFY(show);
    // Asks the accessibility interface anew on each call, so it reports the button's present name
    // and not the one it had at the start.
    const auto heard = [show] {
        return QAccessible::queryAccessibleInterface(show)->text(QAccessible::Name);
    };
    QCOMPARE(field->echoMode(), QLineEdit::Password);
    QCOMPARE(show->text(), QStringLiteral("Sho&w"));
    QCOMPARE(heard(), QStringLiteral("Show"));
    QTest::mouseClick(show, Qt::LeftButton);
    QCOMPARE(field->echoMode(), QLineEdit::Normal);
    QCOMPARE(show->text(), QStringLiteral("H&ide"));
    // Named by what it shows: a screen reader says what a press does next.
    QCOMPARE(heard(), QStringLiteral("Hide"));
    QTest::mouseClick(show, Qt::LeftButton);
    QCOMPARE(field->echoMode(), QLineEdit::Password);
    QCOMPARE(show->text(), QStringLiteral("Sho&w"));
    // Each text's Alt key reaches the button from the field being typed in.
    field->setFocus();
    QTest::keyClick(field, Qt::Key_W, Qt::AltModifier);
    QTRY_COMPARE(field->echoMode(), QLineEdit::Normal);
    QTest::keyClick(field, Qt::Key_I, Qt::AltModifier);
    QTRY_COMPARE(field->echoMode(), QLineEdit::Password);

    // Choosing the other method masks a shown password again.
    QTest::mouseClick(show, Qt::LeftButton);
    // Button 1 chooses the numerical sequence and button 0 the password.
    QTest::mouseClick(m_controller->encryptionMethodMatrix()->button(1), Qt::LeftButton);
    QCOMPARE(field->echoMode(), QLineEdit::Password);
    QCOMPARE(show->text(), QStringLiteral("Sho&w"));
    QTest::mouseClick(m_controller->encryptionMethodMatrix()->button(0), Qt::LeftButton);
    // Coming back to the password method does not bring the shown password back.
    QCOMPARE(field->echoMode(), QLineEdit::Password);
}

void PasswordPanelTest::strengthOfSomePasswords_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<PasswordStrength::Level>("level");
    // True when the password is longer than the part that is rated.
    QTest::addColumn<bool>("cut");

    using Level = PasswordStrength::Level;
    QTest::newRow("nothing") << QString() << Level::None << false;
    QTest::newRow("dictionary word") << "password" << Level::VeryWeak << false;
    // Mixed classes do not make a common pattern strong.
    QTest::newRow("word, capital, digit") << "Password1" << Level::VeryWeak << false;
    QTest::newRow("keyboard walk") << "qwertyuiop" << Level::VeryWeak << false;
    QTest::newRow("a date") << "01.01.1990" << Level::VeryWeak << false;
    QTest::newRow("two words") << "zebra mango" << Level::Weak << false;
    QTest::newRow("leet word") << "Tr0ub4dor&3" << Level::Fair << false;
    QTest::newRow("four words") << "correct horse battery staple" << Level::Good << false;
    QTest::newRow("20 random") << "Xk9#vL2$qR7!mN4@wP6^" << Level::Excellent << false;
    // Exactly 100 is still rated whole. The next row has 20 times 5 plus 1, which is 101, and is
    // cut, so the limit lies between them.
    QTest::newRow("100 repeated") << QString(100, u'a') << Level::VeryWeak << false;
    QTest::newRow("101 random") << QString("Xk9#vL2$qR7!mN4@wP6^").repeated(5) + u'z'
                                << Level::Excellent << true;
    // The cut never splits a character that takes two UTF-16 units.
    QTest::newRow("cut before a pair")
        << QString(99, u'x') + QString::fromUtf8("\xF0\x9F\x94\x91") << Level::VeryWeak << true;
}

void PasswordPanelTest::strengthOfSomePasswords()
{
    QFETCH(QString, password);
    QFETCH(PasswordStrength::Level, level);
    QFETCH(bool, cut);

    const PasswordStrength strength = PasswordStrength::of(password);
    QCOMPARE(strength.level, level);
    QCOMPARE(strength.longerThanRated, cut);
    // Compares two truth values, so it fails both when a password has no description and when an
    // empty one has some.
    QCOMPARE(strength.description().isEmpty(), password.isEmpty());
    // Reads as "if the password is empty, the bits are 0"; for other passwords nothing is asked of
    // the number.
    QVERIFY(!password.isEmpty() || strength.bits == 0);
}

// The line under the field follows typing, says "long" past what the
// estimate reads, is heard as shown, never holds the password, and is gone
// once the field is empty.
void PasswordPanelTest::theStrengthLineFollowsTheField()
{
    QLineEdit* field = m_panel->encryptionDecryptionPasswordField();
    QLabel* line = m_panel->passwordStrengthLabel();
    const auto heard = [line] {
        return QAccessible::queryAccessibleInterface(line)->text(QAccessible::Name);
    };
    // An empty field has no line at all: the text is empty and the label hidden, not shown as the
    // lowest level.
    QCOMPARE(line->text(), QString());
    QVERIFY(!line->isVisible());

    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("zebra"));
    // Kept as the reference for "zebra"; the same password must give the same line later, when the
    // program sets it.
    const QString weak = line->text();
    // The text goes on after the bracket, but only the level is pinned here, so the detail may be
    // reworded without breaking this.
    QVERIFY2(weak.startsWith(QStringLiteral("Strength: very weak (")), qPrintable(weak));
    QCOMPARE(heard(), weak);
    QVERIFY(line->isVisible());
    // The field, which has the focus, tells the level in its description.
    const QString fieldDescription = QStringLiteral("The password, as typed; Return encrypts or "
                                                    "decrypts");
    const auto described = [field] {
        return QAccessible::queryAccessibleInterface(field)->text(QAccessible::Description);
    };
    // The description takes the level alone, without the bracketed part of the visible line.
    QCOMPARE(described(), fieldDescription + QStringLiteral(". Strength: very weak"));
    // Typed behind what is there, so the field now holds "zebra#Qv8!mangoK".
    QTest::keyClicks(field, QStringLiteral("#Qv8!mangoK"));
    const QString stronger = line->text();
    QVERIFY2(stronger != weak && stronger.startsWith(QStringLiteral("Strength: ")),
             qPrintable(stronger));
    QVERIFY(!stronger.contains(QStringLiteral("zebra")) &&
            !stronger.contains(QStringLiteral("mango")));
    QCOMPARE(heard(), stronger);
    // The level is not named, but it must have risen: the description still carries one, and it no
    // longer ends in "very weak".
    QVERIFY2(described().startsWith(fieldDescription + QStringLiteral(". Strength: ")) &&
                 !described().endsWith(QStringLiteral("very weak")),
             qPrintable(described()));

    // 150 characters are beyond the 100 that are rated. They are set at once, so this also covers
    // a change that comes from the program.
    field->setText(QString(150, u'k'));
    QVERIFY2(line->text().contains(QStringLiteral("long")), qPrintable(line->text()));

    // Cleared by keys, and by the program.
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QCOMPARE(field->text(), QString());
    QCOMPARE(line->text(), QString());
    QVERIFY(!line->isVisible());
    QCOMPARE(described(), fieldDescription);
    field->setText(QStringLiteral("zebra"));
    QCOMPARE(line->text(), weak);
    field->clear();
    QCOMPARE(line->text(), QString());

    // Greyed with the panel's other controls while the other method is chosen.
    field->setText(QStringLiteral("zebra"));
    QTest::mouseClick(m_controller->encryptionMethodMatrix()->button(1), Qt::LeftButton);
    // Only greyed: the text stays, because the password is still in the field.
    QVERIFY(!line->isEnabled());
    QCOMPARE(line->text(), weak);
    QTest::mouseClick(m_controller->encryptionMethodMatrix()->button(0), Qt::LeftButton);
    QVERIFY(line->isEnabled());
}

void PasswordPanelTest::aRunShowsInTheWindowWithoutADialog()
{
    QTemporaryDir tools;
    QVERIFY(tools.isValid());
    buildWithHeldTool(tools);
    if (QTest::currentTestFailed())
        return;

    QStatusBar* statusBar = m_controller->mainWindow()->statusBar();
    QPushButton* performButton = m_panel->performEncryptDecryptPasswordButton();
    QComboBox* popUp = m_panel->encryptionDecryptionPasswordPopUpButton();
    QAbstractButton* method = m_controller->encryptionMethodMatrix()->button(1);
    // Made after the window is built, so only dialogs shown from here on count.
    const BusyDialogCounter dialogs;

    // While the tool runs: held controls, a busy cursor, a status line, and a
    // second perform (button, Return, Ctrl+Return) does nothing.
    bool looked = false;
    // perform() comes back only after the run has ended, so the look at the running state has to
    // come from a timer that fires while perform() waits.
    QTimer watcher;
    connect(&watcher, &QTimer::timeout, this, [&] {
        // The script writes "runs" as its first act, so the file shows that the tool is alive.
        // After the one look, later ticks do nothing.
        if (looked || !QFile::exists(tools.filePath(QStringLiteral("runs"))))
            return;
        looked = true;
        QVERIFY(!performButton->isEnabled());
        QVERIFY(!popUp->isEnabled());
        QVERIFY(!method->isEnabled());
        // The password field stays enabled during a run, unlike the button, the pop-up and the
        // method choice, so the focus can rest there and Return in it has to be refused
        // separately.
        QVERIFY(m_panel->encryptionDecryptionPasswordField()->isEnabled());
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
        QCOMPARE(statusBar->currentMessage(), QStringLiteral("Encrypting…"));
        m_panel->performEncryptDecryptByPassword();
        QTest::keyClick(m_panel->encryptionDecryptionPasswordField(), Qt::Key_Return);
        QTest::keyClick(m_controller->sourceTextView(), Qt::Key_Return, Qt::ControlModifier);
        // Creating the file is enough; the script only looks whether it exists. It is made after
        // the three attempts, so they all meet a run that is still going on.
        QFile release(tools.filePath(QStringLiteral("release")));
        QVERIFY(release.open(QIODevice::WriteOnly));
    });
    watcher.start(10);
    // Characters, not UTF-16 units, are counted: the emoji is one.
    perform(QStringLiteral("pw"), QStringLiteral("Grüße, 93 € — ok \U0001F600"),
            QStringLiteral("Encrypt"));
    watcher.stop();

    QVERIFY(looked);
    QFile runs(tools.filePath(QStringLiteral("runs")));
    QVERIFY(runs.open(QIODevice::ReadOnly));
    // The script adds one line at each start, so a single line proves that none of the three
    // attempts started the tool again.
    QCOMPARE(runs.readAll(), QByteArray("run\n"));
    QCOMPARE(dialogs.shown(), 0);
    // "Grüße," makes 6, and with " 93", " €", " —" and " ok" it is 16; the blank and the emoji
    // make 18. In UTF-16 units it would be 19.
    QCOMPARE(statusBar->currentMessage(), QStringLiteral("Encrypted 18 characters"));
    // The script copies its input, so the destination must show the source text unchanged.
    QCOMPARE(vornik::panels::plainTextOf(m_controller->destinationTextView()),
             QStringLiteral("Grüße, 93 € — ok \U0001F600"));
    QVERIFY(performButton->isEnabled());
    QVERIFY(popUp->isEnabled());
    QVERIFY(method->isEnabled());
    QVERIFY(!QApplication::overrideCursor());
    // The focus is back where it was when the button was pressed.
    QCOMPARE(QApplication::focusWidget(), performButton);
}

void PasswordPanelTest::aSlowRunShowsTheDialogOnceAndCancelIsNoFailure_data()
{
    QTest::addColumn<int>("way"); // 0 the Cancel button, 1 Escape, 2 the close button
    QTest::newRow("Cancel") << 0;
    QTest::newRow("Escape") << 1;
    QTest::newRow("close button") << 2;
}

void PasswordPanelTest::aSlowRunShowsTheDialogOnceAndCancelIsNoFailure()
{
    QFETCH(int, way);
    QTemporaryDir tools;
    QVERIFY(tools.isValid());
    // "release" is never created in this test, so the run can end only by being cancelled.
    buildWithHeldTool(tools);
    if (QTest::currentTestFailed())
        return;
    const BusyDialogCounter dialogs;

    // The tool never finishes on its own; the user ends the run.
    bool cancelled = false;
    // Sampled right after the cancelling, while the process has had no chance to be seen as ended.
    bool stayedUp = false;
    QTimer watcher;
    connect(&watcher, &QTimer::timeout, this, [&] {
        // The dialog may not exist at the first ticks, or not be visible yet, so the timer keeps
        // asking until it is.
        auto* dialog = m_controller->mainWindow()->findChild<vornik::panels::BusyDialog*>();
        if (cancelled || !dialog || !dialog->isVisible())
            return;
        // Set before acting, because clicks and keys run event handlers. The run is then cancelled
        // once only, and a later tick cannot press again.
        cancelled = true;
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        if (way == 0)
            QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
        else if (way == 1)
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            dialog->close();
        // It stays, blocking the window, until the tool has gone.
        stayedUp = dialog->isVisible() && QApplication::activeModalWidget() == dialog;
    });
    watcher.start(20);
    perform(QStringLiteral("pw"), QStringLiteral("some text"), QStringLiteral("Encrypt"));
    watcher.stop();

    // Without this, a run that ended in some other way would let the checks below pass with no
    // dialog ever seen.
    QVERIFY(cancelled);
    QVERIFY(stayedUp);
    // One showing in all: cancelling must not close the dialog and open it again while the tool is
    // ending.
    QCOMPARE(dialogs.shown(), 1);
    QCOMPARE(m_controller->mainWindow()->statusBar()->currentMessage(),
             QStringLiteral("Cancelled"));
    // Cancelling is the user's wish, so it gets a status line and no failure sheet, and the
    // earlier destination text stays.
    QVERIFY(!sheet(SheetTag::Failure)->isVisible());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QCOMPARE(vornik::panels::plainTextOf(m_controller->destinationTextView()), earlierResult);
    QVERIFY(m_panel->performEncryptDecryptPasswordButton()->isEnabled());
}

void PasswordPanelTest::aWarningOfTheToolShowsWithTheResult()
{
    // The real CRYPT where memory cannot be locked: it warns and succeeds.
    QTemporaryDir tools;
    QVERIFY(tools.isValid());
    // A limit of 0 stops an ordinary user from locking memory. Root may exceed the limit through
    // the ipc_lock capability, so for root that capability is taken out of the bounding set first.
    const QByteArray withoutLockedMemory =
        ::geteuid() == 0 ? "/usr/bin/setpriv --bounding-set=-ipc_lock /usr/bin/prlimit --memlock=0"
                         : "/usr/bin/prlimit --memlock=0";
    // The whole folder is handed to the controller in place of the test tools, so both programs
    // get a wrapper.
    for (const char* name : {"CRYPT", "SHRED"}) {
        QFile script(tools.filePath(QLatin1String(name)));
        QVERIFY(script.open(QIODevice::WriteOnly));
        // exec puts the real tool in the shell's place, so its exit status and any signal sent to
        // the process are the tool's own. The quoted "$@" keeps arguments with blanks whole.
        script.write("#!/bin/sh\nexec " + withoutLockedMemory + " " + QFile::encodeName(testTools) +
                     "/" + name + " \"$@\"\n");
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    // A trial run outside the window shows whether the wrapper brings out the warning on this
    // machine. Without it the test has nothing to look for and is skipped.
    QProcess probe;
    probe.start(tools.filePath(QStringLiteral("CRYPT")), {QStringLiteral("--help")});
    QVERIFY(probe.waitForFinished(30000));
    if (!probe.readAllStandardError().contains("CRYPT: warning: cannot lock memory"))
        QSKIP("memory can be locked here whatever the limit");

    m_controller.reset();
    build(tools.path());
    perform(QStringLiteral("pw"), QStringLiteral("a letter"), QStringLiteral("Encrypt"));
    // A warning must not cost the user the result: the destination holds the encrypted text.
    QTRY_VERIFY(vornik::cipher::hasSaltedPrefix(
        vornik::panels::plainTextOf(m_controller->destinationTextView())));
    // "a letter" has 8 characters with the blank. The count and the warning share the one status
    // line.
    const QString said = m_controller->mainWindow()->statusBar()->currentMessage();
    QVERIFY2(said.startsWith(QStringLiteral("Encrypted 8 characters; warning: cannot lock memory")),
             qPrintable(said));
    QVERIFY(!sheet(SheetTag::Failure)->isVisible());
}

void PasswordPanelTest::closingOrQuittingDuringARunAsksFirst_data()
{
    QTest::addColumn<bool>("quitting"); // false: the window's close button
    QTest::newRow("close the window") << false;
    QTest::newRow("Quit") << true;
}

void PasswordPanelTest::closingOrQuittingDuringARunAsksFirst()
{
    QFETCH(bool, quitting);
    QTemporaryDir tools;
    QVERIFY(tools.isValid());
    buildWithHeldTool(tools);
    if (QTest::currentTestFailed())
        return;
    QMainWindow* window = m_controller->mainWindow();
    vornik::panels::RunSession* session = m_controller->runSession();
    vornik::panels::MessageSheets* sheets = m_controller->messageSheets();
    // Both ways must lead to the same question, so the body of the test is written once and used
    // for either.
    const auto askToEnd = [&] {
        if (quitting)
            QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
        else
            window->close();
    };

    // A run that waits until it is let go, or stopped.
    m_panel->encryptionDecryptionPasswordField()->setText(QStringLiteral("pw"));
    m_controller->sourceTextView()->setPlainText(QStringLiteral("a text"));
    // Clicked here directly, because perform() would wait for the end of a run that is meant to go
    // on.
    QTest::mouseClick(m_panel->performEncryptDecryptPasswordButton(), Qt::LeftButton);
    QTRY_VERIFY(QFile::exists(tools.filePath(QStringLiteral("runs"))));
    QVERIFY(session->isRunning());

    // Keep Running is the default, and Escape's answer: nothing ends.
    askToEnd();
    // The question exists only while it is asked, and the accessor gives null otherwise, so the
    // pointer is tested before its visibility.
    QTRY_VERIFY(sheets->cancelRunQuestion() && sheets->cancelRunQuestion()->isVisible());
    QMessageBox* question = sheets->cancelRunQuestion();
    QCOMPARE(question->windowModality(), Qt::WindowModal);
    // The object name identifies the button; its text is compared separately, with the mark for
    // the Alt key taken out.
    QCOMPARE(question->defaultButton()->objectName(), QStringLiteral("keepRunningButton"));
    QCOMPARE(question->defaultButton()->text().remove(u'&'), QStringLiteral("Keep Running"));
    QTest::keyClick(question, Qt::Key_Escape);
    QTRY_VERIFY(!sheets->cancelRunQuestion());
    // Gives a wrongly queued close or cancel time to take effect, so that the two checks below do
    // not pass merely by being early.
    QTest::qWait(50);
    QVERIFY(session->isRunning());
    QVERIFY(window->isVisible());

    // Cancel the Run and Quit: the run is cancelled, and the window closes
    // (or the application quits) once it has ended.
    askToEnd();
    QTRY_VERIFY(sheets->cancelRunQuestion() && sheets->cancelRunQuestion()->isVisible());
    // Fetched again from the sheets, since the first question was gone after its answer and its
    // pointer must not be used.
    auto* cancelAndQuit = sheets->cancelRunQuestion()->findChild<QPushButton*>(
        QStringLiteral("cancelRunAndQuitButton"));
    QVERIFY(cancelAndQuit);
    QCOMPARE(cancelAndQuit->text().remove(u'&'), QStringLiteral("Cancel the Run and Quit"));
    QTest::mouseClick(cancelAndQuit, Qt::LeftButton);
    // Nothing has created "release", so the script would wait on; the run ends only because it is
    // stopped.
    QTRY_VERIFY_WITH_TIMEOUT(!session->isRunning(), 10000);
    QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("Cancelled"));
    QCOMPARE(vornik::panels::plainTextOf(m_controller->destinationTextView()), earlierResult);
    QVERIFY(!sheet(SheetTag::Failure)->isVisible());
    // (The application's quitting itself is seen in app_ending_mid_run.)
    if (!quitting)
        QTRY_VERIFY(!window->isVisible());
}

// Makes main() with the application object that the widgets need. Since the class with Q_OBJECT is
// defined in a .cpp file, its moc code is included below, after the class.
QTEST_MAIN(PasswordPanelTest)
#include "tst_password_panel.moc"
