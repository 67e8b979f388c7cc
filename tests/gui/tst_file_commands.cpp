// The File menu's file commands in the real main window, with the real CRYPT
// (its test build) on real files, the open panel replaced by a chooser that
// answers at once except where the real panel itself is checked, and stand-in
// tools where a run must last or misbehave.

#include "app/ApplicationController.h"
#include "app/EncryptionFormatChoice.h"
#include "cipher/FileOutcomeText.h"
#include "panels/FileChooser.h"
#include "panels/FileCommands.h"
#include "panels/FileProgressDialog.h"
#include "panels/MessageSheets.h"
#include "panels/OriginalsTrashOffer.h"
#include "panels/PasswordConfirmation.h"
#include "panels/PendingFileBanner.h"
#include "panels/RunSession.h"
#include "panels/TextPipeline.h"
#include "panels/ViewText.h"
#include "panels/VNByNumericalSequenceBox.h"
#include "panels/VNByPasswordBox.h"
#include "tests/support/PasswordConfirmer.h"
#include "tests/support/WindowSystem.h"
#include "ToolRun.h"

#include <fcntl.h>
#include <functional>
#include <memory>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QUuid>
#include <sys/stat.h>
#include <unistd.h>

using vornik::app::ApplicationController;
using vornik::cipher::ToolPaths;
using vornik::panels::FileChooser;
using vornik::panels::FileCommands;
using vornik::panels::FileProgressDialog;
using vornik::panels::FilePurpose;
using vornik::panels::SheetTag;

// Drives the encrypt and decrypt commands of a real main window from end to end. Before a test, a
// fresh controller is built with its views holding known text; the test starts a command by menu,
// key, drop or strip and then turns the event loop until FileCommands emits commandEnded. What was
// left in the views, the status bar, the sheets and the folder is then compared with what was
// there before. User files live in one temporary folder and scripted tools in another. The spy on
// commandEnded must be cleared before a command starts, because a signal left over from an earlier
// one would end the wait at once.
Q_DECLARE_METATYPE(vornik::panels::FilePurpose)

namespace {

// build() puts these two texts into the views before a test begins, so a comparison with them
// tells a view that was left alone from one that was written or emptied.
const QString earlierSource = QStringLiteral("the earlier source text");
const QString earlierDestination = QStringLiteral("the earlier destination text");
// Kept as bytes, not as a QString, so that a round trip through encryption is compared byte for
// byte, the line ends included.
const QByteArray plaintext = "Dear diary,\nnothing happened today.\n";

// A stand-in CRYPT that records its switch and waits until the test lets it
// go (the file "release" appears beside it), then copies its input to the
// output that CRYPT names, and says so as CRYPT does. A text run names its
// file after the switch; a file run reads the password (its length given)
// and then the paths on standard input.
const QByteArray heldTool = R"(#!/bin/sh
dir=${0%/*}
length=0
while [ $# -gt 0 ]; do
  case "$1" in
    --password-length) length=$2; shift 2 ;;
    --password-from|--paths-from) shift 2 ;;
    -*) op=$1; shift; break ;;
    *) shift ;;
  esac
done
for last; do :; done
echo "$op" >> "$dir/runs"
while [ ! -e "$dir/release" ]; do /bin/sleep 0.02; done
case "$op" in
  -er) /bin/cat "$last" > "$last.crypt" ;;
  -dr) /bin/cat "$last" > "${last%.crypt}" ;;
  -e)
    file=$(/usr/bin/tail -c +$((length + 1)) | /usr/bin/tr -d '\0')
    echo "batch 1 1"
    /bin/cat "$file" > "$file.crypt"
    echo "ok 1 $file $file.crypt" ;;
esac
)";

// Answers every request for a file at once (from the event loop, as the
// panel does) with the path it was given, or with nothing for a cancel.
class ScriptedChooser : public FileChooser
{
public:
    // The callback does not run inside this call: the purpose is recorded, the hook looks at the
    // window, and the answer is queued. The command therefore returns to its caller first and gets
    // its file later, the order a real panel imposes.
    void chooseFiles(FilePurpose purpose, Done done) override
    {
        asked << purpose;
        if (whenAsked)
            whenAsked();
        // A filled answers list wins over the single answer. With answers empty and answer "a.txt"
        // the result is the one-element list {"a.txt"}; with neither set it is the empty list,
        // which the command reads as a cancelled panel.
        const QStringList chosen = answers.isEmpty() && answer ? QStringList{*answer} : answers;
        // The chosen list is captured by value, so a test may change the answer for its next
        // command without touching the one already queued.
        QTimer::singleShot(0, qApp, [done, chosen] { done(chosen); });
    }
    // Works as chooseFiles() does, with a single folder as the answer and an empty list for a
    // cancel when none is set; the whenAsked hook is not called on this road.
    void chooseFolder(FilePurpose purpose, Done done) override
    {
        asked << purpose;
        // The init-capture copies the folder into the lambda. Capturing the member through this
        // would leave the queued call with a pointer to a chooser that may have been replaced by
        // the time it runs.
        QTimer::singleShot(0, qApp, [done, folder = folder] {
            done(folder ? QStringList{*folder} : QStringList());
        });
    }

    std::optional<QString> answer; // one file
    QStringList answers;           // several
    std::optional<QString> folder;
    // One entry per request, in the order they came. An empty list is how a test proves that no
    // panel was opened, for a drop or a missing password for instance.
    QList<FilePurpose> asked;
    // Called synchronously from chooseFiles(), before the answer is queued, so it sees the window
    // as it stands when the panel is asked for. Whatever the function captures by reference must
    // outlive the command.
    std::function<void()> whenAsked; // looks at the window while its panel would be open
};

// A folder no one may write into, not even root (who ignores modes): the
// immutable attribute does that where the file system has it.
class ReadOnlyFolder
{
public:
    // Takes the write permission away first. That is enough for an ordinary user; only root goes
    // on to set the immutable attribute, and m_immutable notes whether chattr managed it. Neither
    // step is checked here: callers ask holds() before relying on the folder.
    explicit ReadOnlyFolder(const QString& path) : m_path(path)
    {
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        if (::geteuid() == 0)
            m_immutable =
                ToolRun::run(QStringLiteral("/usr/bin/chattr"), {"+i", path}).exitCode == 0;
    }
    // The attribute has to go before the permissions: Linux refuses to change the mode of an
    // immutable folder, which would then stay closed and could not be emptied when the test's
    // temporary folder is removed.
    ~ReadOnlyFolder()
    {
        if (m_immutable)
            ToolRun::run(QStringLiteral("/usr/bin/chattr"), {"-i", m_path});
        QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
    }

    // Finds out by trying to create a file instead of reading modes, since modes say nothing about
    // root or about a file system without the immutable attribute. NewOnly makes the open fail if
    // the name is already taken, so the folder must not hold a ".probe" of its own.
    bool holds() const
    {
        QFile probe(m_path + QStringLiteral("/.probe"));
        if (!probe.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return true;
        // The probe got in, so the folder is not closed. It is removed again to leave the folder's
        // listing as it was.
        probe.remove();
        return false;
    }

private:
    QString m_path;
    // Set only when chattr reported success, so that the destructor takes back just what was done
    // here.
    bool m_immutable = false;
};

// Looks through the application's top-level windows, so a test needs no pointer to a dialog that
// the command makes for itself. A dialog that exists but has not been shown, as during its delay,
// counts as none, and the result is null.
FileProgressDialog* visibleProgressDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<FileProgressDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// Records what every progress dialog shows while it is up.
class ProgressRecorder : public QObject
{
public:
    // What the dialog showed at one change of the bar, all of it read in the same moment. The
    // bar's value and maximum are in the bar's own units, while done and total are bytes.
    struct Step
    {
        int value;
        int maximum;
        qint64 done;
        qint64 total;
        QString status;
        QString fileLabel;
    };

    // A filter on the application object sees the events of every object in the main thread, so
    // dialogs made later by a command are caught as they appear, without the test having to know
    // them.
    ProgressRecorder() { qApp->installEventFilter(this); }
    ~ProgressRecorder() override { qApp->removeEventFilter(this); }

    // Counts Show events, not dialogs made: one that never came up adds nothing, and one hidden
    // and shown again adds two.
    int dialogsShown = 0;
    // A QProgressBar whose minimum and maximum are both 0 draws a busy indicator. This says
    // whether the latest dialog to come up began that way, before a total was known.
    bool startedWithoutAnEnd = false;
    // The modality, the parent and the file label are taken at each Show and overwritten by the
    // next, so after a command they describe the last dialog that came up.
    Qt::WindowModality modality = Qt::NonModal;
    QWidget* parent = nullptr;
    QString fileLabel;
    QList<Step> steps;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The cast gives null for anything that is not a progress dialog, so the flood of other
        // events passes through at the cost of one check.
        auto* dialog = qobject_cast<FileProgressDialog*>(watched);
        if (dialog && event->type() == QEvent::Show) {
            ++dialogsShown;
            startedWithoutAnEnd = dialog->progressBar()->maximum() == 0;
            modality = dialog->windowModality();
            parent = dialog->parentWidget();
            fileLabel = dialog->fileLabel()->text();
            // A step is added when the bar's value changes, not when a label alone does. The
            // labels are read during that signal, so the dialog must have brought them up to date
            // before it moves the bar, or the last step would hold the text of the step before.
            connect(dialog->progressBar(), &QProgressBar::valueChanged, this, [this, dialog] {
                steps << Step{dialog->progressBar()->value(),
                              dialog->progressBar()->maximum(),
                              dialog->bytesDone(),
                              dialog->bytesTotal(),
                              dialog->statusLabel()->text(),
                              dialog->fileLabel()->text()};
            });
        }
        // Returning true would swallow the event: here every event in the application goes on to
        // its receiver, and the recorder merely looks on.
        return false;
    }
};

// The result name of the native format. The suffix is added to the whole name, so "notes.txt"
// gives "notes.txt.crypt" and "data" gives "data.crypt".
QString crypted(const QString& path)
{
    return path + QStringLiteral(".crypt");
}

} // namespace

// Qt Test runs each private slot as a test, except init(), cleanup() and the slots ending in
// _data, which supply the rows for the test of the same name. init() and cleanup() run around each
// row, so no row sees the files or the window of another.
class FileCommandsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void menuItemsAreEnabledWithTheirOwnShortcuts();
    void theNameDecidesWhatHappens_data();
    void theNameDecidesWhatHappens();
    void emptyPasswordGetsTheSheetAndNoPanel_data();
    void emptyPasswordGetsTheSheetAndNoPanel();
    void aFileCommandUnderTheSequenceMethodSwitchesToThePassword_data();
    void aFileCommandUnderTheSequenceMethodSwitchesToThePassword();
    void theRealOpenPanel_data();
    void theRealOpenPanel();
    void aPasswordWithBlanksAndQuotesAgreesWithCryptRunDirectly();
    void encryptsInTheAgeFormatWhenChosen();
    void failuresSayWhyAndWriteNothing_data();
    void failuresSayWhyAndWriteNothing();
    void anExistingResultIsReplacedOnlyOnYes_data();
    void anExistingResultIsReplacedOnlyOnYes();
    void aCancelledRunAnswersAnOpenQuestionSafely_data();
    void aCancelledRunAnswersAnOpenQuestionSafely();
    void cancelStopsTheToolAndSaysSo_data();
    void cancelStopsTheToolAndSaysSo();
    void progressReachesTheTotal_data();
    void progressReachesTheTotal();
    void droppingFilesRunsTheSameCommand_data();
    void droppingFilesRunsTheSameCommand();
    void noFileCommandStartsDuringATextRun();
    void noTextRunStartsBeforeTheProgressDialogOfAFileRun();
    void closingTheWindowDuringAFileRunCancelsItFirst();
    void thePasswordOfALiveFileRunIsOnNoCommandLine();
    void undoBringsBackWhatTheViewsHeld();
    void everyCommandSaysWhatItDid_data();
    void everyCommandSaysWhatItDid();
    void nothingIsAskedBeforeTheCheapChecks();
    void aWarningOfTheToolShowsWithTheSuccess();
    void namesThatAreNotUtf8KeepTheirBytes_data();
    void namesThatAreNotUtf8KeepTheirBytes();
    void aFolderDroppedKeepsTheBytesOfItsNames();
    void aHiddenPasswordIsTypedAgainBeforeFilesAreEncrypted_data();
    void aHiddenPasswordIsTypedAgainBeforeFilesAreEncrypted();
    void aDifferentOrCancelledConfirmationWritesNothing_data();
    void aDifferentOrCancelledConfirmationWritesNothing();
    void theConfirmationOverwritesWhatWasTyped();
    void theOriginalsGoToTheTrashOnlyWhenAsked();
    void withoutATrashNothingMoves();
    void nothingIsOfferedForTheTrashAfterADecryptionOrAFailure();

private:
    void build(const ToolPaths& tools);
    // Gives the absolute path of a name in the folder that stands for the user's own. Tests
    // compare that folder's whole listing, so helper files belong in a temporary folder elsewhere.
    QString path(const QString& name) const { return m_dir->filePath(name); }
    // Writes the plaintext encrypted with CRYPT itself to the path.
    // A file encrypted by CRYPT in the given format (--format), moved to path.
    bool writeEncrypted(const QString& path, const QString& password,
                        const QString& format = QStringLiteral("native"));
    QString sourceText() const
    {
        return vornik::panels::plainTextOf(m_controller->sourceTextView());
    }
    QString destinationText() const
    {
        return vornik::panels::plainTextOf(m_controller->destinationTextView());
    }
    QLineEdit* passwordField() const
    {
        return m_controller->encryptionByPasswordBox()->encryptionDecryptionPasswordField();
    }
    // Finds an action by its object name. A name that matches nothing gives null, which the
    // callers use without a check, so renaming a menu item in the window breaks the tests here at
    // once.
    QAction* menuItem(const char* name) const
    {
        return m_controller->mainWindow()->findChild<QAction*>(QLatin1String(name));
    }
    // Chooses the command and waits until it has come to its end.
    bool runCommand(const QString& command);
    // True when the command has ended; false when it stopped at a replace question or ran past the
    // time bound. The event loop turns while it waits, so timers set up by a test go on firing.
    bool waitForEnd();
    ToolPaths writeTool(const QByteArray& script);
    // What the held tool has been started with, one switch a line.
    QByteArray heldRuns() const;
    void releaseHeldTool() const;
    // Sends a drag of the file onto the window, then its drop; says whether
    // the window took either.
    bool dropOntoWindow(const QString& file);

    std::unique_ptr<QTemporaryDir> m_dir;
    // Holds the scripted CRYPT and the two files by which it talks with a test, "runs" and
    // "release". It is apart from m_dir so that neither the tool nor those files show up in the
    // listings that tests compare.
    std::unique_ptr<QTemporaryDir> m_toolDir;
    std::unique_ptr<ApplicationController> m_controller;
    // Borrowed: the chooser is handed over to FileCommands in build(). The pointer is no longer
    // good once another chooser has been set or the controller has gone, so a test that installs
    // the real panel must leave it alone afterwards.
    ScriptedChooser* m_chooser = nullptr;
    // Counts the ends of commands. It belongs to one FileCommands object and is therefore made
    // anew with each controller.
    std::unique_ptr<QSignalSpy> m_ended;
    // Types the password again whenever an encryption asks for it.
    std::unique_ptr<PasswordConfirmer> m_confirmer;
};

// Runs before each test and each data row. The folders come first because a test may later call
// build() with a tool that it has written into m_toolDir.
void FileCommandsTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_toolDir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid() && m_toolDir->isValid());
    // The folder of the real test tools is a string fixed when the test is compiled. Tests that
    // want a scripted or a missing tool replace this controller by calling build() again.
    build(ToolPaths::inDirectory(QStringLiteral(VORNIK_TEST_TOOLS_DIR)));
}

// Takes things down in the reverse order of their use: the spy and the confirmer before the
// controller they watch, the controller before the folders its tools and files lie in.
void FileCommandsTest::cleanup()
{
    // A progress dialog still visible here would mean that a command has ended and left the window
    // locked behind it.
    QVERIFY(!visibleProgressDialog());
    m_ended.reset();
    m_confirmer.reset();
    m_controller.reset();
    m_toolDir.reset();
    // Some tests leave names that are not UTF-8, and a QString made from such a name no longer
    // leads back to the file. The folder is therefore emptied by bytes before QTemporaryDir
    // removes it.
    removeEntriesByBytes(m_dir->path());
    m_dir.reset();
}

// Makes a window around the given tools and brings it to the state that tests start from. A test
// may call it again at its start; whatever it had set on the old controller, chooser or spy is
// then gone, and so is a password it had typed.
void FileCommandsTest::build(const ToolPaths& tools)
{
    // The old spy and the old confirmer go before the old controller, since both reach into it:
    // the confirmer's function reads the controller's password field.
    m_ended.reset();
    m_confirmer.reset();
    m_controller.reset();
    m_controller = std::make_unique<ApplicationController>(tools);
    auto chooser = std::make_unique<ScriptedChooser>();
    // The raw pointer is taken before the move, after which the unique_ptr is empty.
    m_chooser = chooser.get();
    m_controller->fileCommands()->setFileChooser(std::move(chooser));
    m_ended =
        std::make_unique<QSignalSpy>(m_controller->fileCommands(), &FileCommands::commandEnded);
    // The confirmer is given a function, not the text, so that it types what the field holds when
    // the question comes up. Many tests change the password after build() has returned.
    m_confirmer = std::make_unique<PasswordConfirmer>([this] { return passwordField()->text(); });
    m_controller->applicationDidFinishLaunching();
    // Shortcuts and keyboard focus depend on the window being active, so tests that send keys
    // would fail by chance if they began before the window system had activated it.
    QVERIFY(window_test::waitUntilActive(m_controller->mainWindow()));
    // setPlainText() also clears a view's undo history, so the earlier texts are the oldest state
    // that undo can reach.
    m_controller->sourceTextView()->setPlainText(earlierSource);
    m_controller->destinationTextView()->setPlainText(earlierDestination);
    passwordField()->setText(QStringLiteral("secret"));
}

// Encrypts in a temporary folder of its own and then moves the result to the target, so the
// plaintext does not appear in the test's folder. The steps are joined by &&: the first that fails
// ends the work, and the function returns false.
bool FileCommandsTest::writeEncrypted(const QString& target, const QString& password,
                                      const QString& format)
{
    QTemporaryDir elsewhere;
    const QString plain = elsewhere.filePath(QStringLiteral("plain"));
    // The format decides which suffix CRYPT adds to "plain": ".age" for age, ".crypt" otherwise.
    // The target's name is the caller's affair. QFile::rename() does not overwrite, so a target
    // that already exists makes the function fail.
    const bool age = format == QLatin1String("age");
    return writeFile(plain, plaintext) &&
           ToolRun::run(testCrypt(), {"--format", format, "-e", password, plain},
                        shredOnlyEnvironment())
                   .exitCode == 0 &&
           QFile::rename(age ? plain + QStringLiteral(".age") : crypted(plain), target);
}

// Waits for the commandEnded signal in short steps, so that other conditions can be looked at in
// between. The caller must have cleared m_ended before it started the command.
bool FileCommandsTest::waitForEnd()
{
    // A command that stops at a question it was not expected to ask would
    // never end: the wait ends as soon as one is open, or after a bound far
    // beyond any run of the test tool.
    QElapsedTimer waited;
    waited.start();
    // Looks at the question for a single file. The pointer alone is not enough: a question already
    // answered may still exist while it is hidden, and must not end the wait.
    const auto questionOpen = [this] {
        const QMessageBox* question = m_controller->fileCommands()->replaceQuestion();
        return question && question->isVisible();
    };
    // wait() turns the event loop and comes back on a signal or after 20 ms. The loop then looks
    // again for a question and at the clock, so an unexpected question is noticed soon, not after
    // the full 20 seconds.
    while (m_ended->isEmpty() && !questionOpen() && waited.elapsed() < 20000)
        m_ended->wait(20);
    // Judged by the spy alone: if the signal came in the last step, the command has ended,
    // whatever else stopped the loop.
    return !m_ended->isEmpty();
}

// For commands that are expected to end without a replace question. A test that has to answer one
// triggers the menu item itself, answers, and then calls waitForEnd(). Any word other than
// "encrypt" means decrypt.
bool FileCommandsTest::runCommand(const QString& command)
{
    // Cleared before the trigger, not after it, because a command may end before trigger() returns
    // and its signal would be lost.
    m_ended->clear();
    menuItem(command == "encrypt" ? "encryptFileMenuItem" : "decryptFileMenuItem")->trigger();
    return waitForEnd();
}

// Writes a shell script as the CRYPT of m_toolDir and returns tool paths that pair it with the
// test's shred program. The script needs a first line of its own, ending in a newline, because a
// line is inserted right after it.
ToolPaths FileCommandsTest::writeTool(const QByteArray& script)
{
    const QString tool = m_toolDir->filePath(QStringLiteral("CRYPT"));
    // A stand-in misbehaves in its runs; what a run would write it leaves
    // to the real CRYPT to say (the plan-only call, which reads no password).
    QByteArray text = script;
    // The position just behind the first newline. For a script that starts with "#!/bin/sh\n" the
    // newline is at index 9, so the insertion is at 10 and the interpreter line stays first, where
    // the system looks for it.
    const qsizetype firstLine = text.indexOf('\n') + 1;
    // The blanks around $* let the pattern find --plan as a whole word, even as the first or last
    // argument. exec then hands the call to the real CRYPT with its arguments unchanged, and the
    // rest of the script does not run.
    text.insert(firstLine, "case \" $* \" in *\" --plan \"*) exec " +
                               QFile::encodeName(testCrypt()) + " \"$@\" ;; esac\n");
    // The QVERIFY macros return without a value, so they cannot be used in a function that returns
    // one. Going on without the tool would make no sense either, hence the hard stop.
    if (!writeFile(tool, text))
        qFatal("cannot write the stand-in tool");
    // Without the execute permission the tool would fail to start, and a test would see a start
    // failure in place of the behaviour it scripted.
    QFile::setPermissions(tool,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return ToolPaths{tool, testShred()};
}

// Gives an empty array both when the file is not there and when nothing has been written. The held
// tool writes its switch before it starts to wait, so the first non-empty answer means that a run
// is alive and waiting.
QByteArray FileCommandsTest::heldRuns() const
{
    QFile runs(m_toolDir->filePath(QStringLiteral("runs")));
    return runs.open(QIODevice::ReadOnly) ? runs.readAll() : QByteArray();
}

// The existence of the file is the message; nothing is written into it. It stays there, so later
// runs of the same tool in that test go through without being held.
void FileCommandsTest::releaseHeldTool() const
{
    QFile release(m_toolDir->filePath(QStringLiteral("release")));
    if (!release.open(QIODevice::WriteOnly))
        qFatal("cannot release the stand-in tool");
}

// Sends the events straight to the window, without the window system's drag and drop. The drop is
// sent even when the drag was refused, so a false result says that neither was accepted.
bool FileCommandsTest::dropOntoWindow(const QString& file)
{
    QWidget* window = m_controller->mainWindow();
    // The data lives on this function's stack, while the command runs later from the event loop.
    // The window must therefore have copied the paths by the time sendEvent() returns.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file)});
    const QPoint point = window->rect().center();
    QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(window, &enter);
    QDropEvent drop(QPointF(point), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(window, &drop);
    return enter.isAccepted() || drop.isAccepted();
}

void FileCommandsTest::menuItemsAreEnabledWithTheirOwnShortcuts()
{
    QAction* encrypt = menuItem("encryptFileMenuItem");
    QAction* decrypt = menuItem("decryptFileMenuItem");
    QVERIFY(encrypt->isEnabled() && decrypt->isEnabled());
    QCOMPARE(encrypt->shortcut(), QKeySequence(QStringLiteral("Ctrl+E")));
    QCOMPARE(decrypt->shortcut(), QKeySequence(QStringLiteral("Ctrl+D")));

    // No other command of the window answers to the same keys.
    QMap<QKeySequence, QString> owners;
    const auto actions = m_controller->mainWindow()->findChildren<QAction*>();
    // shortcuts() is read, not shortcut(), so that an action's secondary keys are compared as
    // well. On a clash the message names both owners.
    for (const QAction* action : actions) {
        for (const QKeySequence& keys : action->shortcuts()) {
            QVERIFY2(!owners.contains(keys),
                     qPrintable(owners.value(keys) + " and " + action->objectName()));
            owners.insert(keys, action->objectName());
        }
    }

    // The keys reach the commands from the password field and the text views,
    // which keep no binding of their own for them.
    m_chooser->answer.reset();
    const QList<QWidget*> focused = {passwordField(), m_controller->sourceTextView(),
                                     m_controller->destinationTextView()};
    // No file is chosen, so each command ends soon after the panel has been asked for. Waiting for
    // that end before the next key keeps two commands from overlapping.
    for (QWidget* widget : focused) {
        widget->setFocus();
        m_ended->clear();
        QTest::keyClick(widget, Qt::Key_E, Qt::ControlModifier);
        QVERIFY(waitForEnd());
        m_ended->clear();
        QTest::keyClick(widget, Qt::Key_D, Qt::ControlModifier);
        QVERIFY(waitForEnd());
    }
    // Three widgets and two keys make six requests. Their order shows that each key reached its
    // own command once, wherever the focus was.
    QCOMPARE(m_chooser->asked, (QList<FilePurpose>{FilePurpose::Encrypt, FilePurpose::Decrypt,
                                                   FilePurpose::Encrypt, FilePurpose::Decrypt,
                                                   FilePurpose::Encrypt, FilePurpose::Decrypt}));
    // The keys must not have been taken as typing by the view that had the focus.
    QCOMPARE(sourceText(), earlierSource);
}

// In the expected lines "@" stands for the test's folder, whose path is not known until a row
// runs. The rows together fix the rule for names: the suffix decides, its case matters, and a name
// that does not fit leads to no run.
void FileCommandsTest::theNameDecidesWhatHappens_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("name");   // the chosen file; empty: the panel was cancelled
    QTest::addColumn<QString>("source"); // the expected lines; empty: the view is unchanged
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QString>("written"); // the file that appears, if any

    QTest::newRow("encrypt notes.txt") << "encrypt"
                                       << "notes.txt"
                                       << "Encrypting file: @/notes.txt\n"
                                       << "Encrypted to file: @/notes.txt.crypt\n"
                                       << "notes.txt.crypt";
    QTest::newRow("encrypt data, no extension") << "encrypt"
                                                << "data"
                                                << "Encrypting file: @/data\n"
                                                << "Encrypted to file: @/data.crypt\n"
                                                << "data.crypt";
    // A name already ending in ".crypt" is not encrypted a second time. Both views still get their
    // lines, unlike the rows below where the views stay as they were.
    QTest::newRow("encrypt archive.crypt: no run")
        << "encrypt"
        << "archive.crypt"
        << "Encrypting (already encrypted) file: @/archive.crypt\n"
        << "Encrypted (already encrypted) to file: @/archive.crypt\n"
        << "";
    // ".CRYPT" is not the suffix, so encryption adds one: "archive.CRYPT" becomes
    // "archive.CRYPT.crypt". The matching decrypt row does nothing with the same name.
    QTest::newRow("encrypt archive.CRYPT: the case counts")
        << "encrypt"
        << "archive.CRYPT"
        << "Encrypting file: @/archive.CRYPT\n"
        << "Encrypted to file: @/archive.CRYPT.crypt\n"
        << "archive.CRYPT.crypt";
    QTest::newRow("encrypt a name with blanks and accents")
        << "encrypt"
        << "Grüße an alle.txt"
        << "Encrypting file: @/Grüße an alle.txt\n"
        << "Encrypted to file: @/Grüße an alle.txt.crypt\n"
        << "Grüße an alle.txt.crypt";
    QTest::newRow("decrypt notes.txt.crypt") << "decrypt"
                                             << "notes.txt.crypt"
                                             << "Decrypting file: @/notes.txt.crypt\n"
                                             << "Decrypted to file: @/notes.txt\n"
                                             << "notes.txt";
    QTest::newRow("decrypt an age file, notes.txt.age") << "decrypt"
                                                        << "notes.txt.age"
                                                        << "Decrypting file: @/notes.txt.age\n"
                                                        << "Decrypted to file: @/notes.txt\n"
                                                        << "notes.txt";
    QTest::newRow("encrypt notes.age: no run")
        << "encrypt"
        << "notes.age"
        << "Encrypting (already encrypted) file: @/notes.age\n"
        << "Encrypted (already encrypted) to file: @/notes.age\n"
        << "";
    QTest::newRow("decrypt notes.txt: nothing") << "decrypt"
                                                << "notes.txt"
                                                << ""
                                                << ""
                                                << "";
    QTest::newRow("decrypt archive.CRYPT: nothing") << "decrypt"
                                                    << "archive.CRYPT"
                                                    << ""
                                                    << ""
                                                    << "";
    QTest::newRow("encrypt, panel cancelled") << "encrypt"
                                              << ""
                                              << ""
                                              << ""
                                              << "";
    QTest::newRow("decrypt, panel cancelled") << "decrypt"
                                              << ""
                                              << ""
                                              << ""
                                              << "";
    // A name that starts with "gone" tells the test not to create the file, so the chooser hands
    // over a path that leads nowhere.
    QTest::newRow("encrypt a file gone meanwhile") << "encrypt"
                                                   << "gone"
                                                   << ""
                                                   << ""
                                                   << "";
    QTest::newRow("decrypt a file gone meanwhile") << "decrypt"
                                                   << "gone.crypt"
                                                   << ""
                                                   << ""
                                                   << "";
}

// Prepares the chosen file, runs the command, and then compares the views and the whole folder.
// The last part takes the result through CRYPT itself, so that a file of the right name with the
// wrong content would be noticed.
void FileCommandsTest::theNameDecidesWhatHappens()
{
    QFETCH(QString, command);
    QFETCH(QString, name);
    QFETCH(QString, source);
    QFETCH(QString, destination);
    QFETCH(QString, written);
    source.replace(QLatin1Char('@'), m_dir->path());
    destination.replace(QLatin1Char('@'), m_dir->path());

    const QString chosen = path(name);
    // For a decryption the file has to be real output of CRYPT in the format its suffix names. For
    // the other cases plain content will do, even under a name such as "archive.crypt", because no
    // run is expected to read it.
    if (!name.isEmpty() && !name.startsWith(QLatin1String("gone"))) {
        if (command == "decrypt" && name.endsWith(QLatin1String(".crypt")))
            QVERIFY(writeEncrypted(chosen, passwordField()->text()));
        else if (command == "decrypt" && name.endsWith(QLatin1String(".age")))
            QVERIFY(writeEncrypted(chosen, passwordField()->text(), QStringLiteral("age")));
        else
            QVERIFY(writeFile(chosen, plaintext));
    }
    // Listed after the input has been made and before the command runs, so the difference
    // afterwards is the command's own doing.
    const QStringList before = entriesOf(m_dir->path());
    // For the row with an empty name the answer stays unset, and the chooser reports a cancel.
    if (!name.isEmpty())
        m_chooser->answer = chosen;

    QVERIFY(runCommand(command));
    QCOMPARE(m_ended->size(), 1);
    QCOMPARE(m_chooser->asked, QList<FilePurpose>{command == "encrypt" ? FilePurpose::Encrypt
                                                                       : FilePurpose::Decrypt});
    QCOMPARE(sourceText(), source.isEmpty() ? earlierSource : source);
    QCOMPARE(destinationText(), destination.isEmpty() ? earlierDestination : destination);

    // The expected listing is the old one plus the file written, if there is one. For "notes.txt"
    // it grows to "notes.txt" and "notes.txt.crypt"; a temporary file left behind would make the
    // comparison fail as much as a missing result.
    QStringList after = before;
    if (!written.isEmpty())
        after << written;
    // Appending puts the new name at the end, while the folder's listing comes in sorted order.
    after.sort();
    QCOMPARE(entriesOf(m_dir->path()), after);
    if (written.isEmpty())
        return;
    const QString result = path(written);
    if (command == "decrypt") {
        QCOMPARE(readFile(result), plaintext);
        return;
    }
    // The encrypted file opens again, byte for byte, with CRYPT itself.
    QVERIFY(readFile(result).startsWith("Salted"));
    // Decrypted in another folder, because the original still lies beside the result and CRYPT
    // would write to its name.
    QTemporaryDir elsewhere;
    const QString copy = elsewhere.filePath(QStringLiteral("copy.crypt"));
    QVERIFY(QFile::copy(result, copy));
    QCOMPARE(
        ToolRun::run(testCrypt(), {"-d", passwordField()->text(), copy}, shredOnlyEnvironment())
            .exitCode,
        0);
    QCOMPARE(readFile(elsewhere.filePath(QStringLiteral("copy"))), plaintext);
}

// Goes both ways in the age format: the window encrypts, CRYPT decrypts a copy, and then the
// window decrypts the file itself.
void FileCommandsTest::encryptsInTheAgeFormatWhenChosen()
{
    // Chosen in the window's own format control, which the file command consults; the command
    // itself is started as usual. The format shows in the suffix and in the first bytes of the
    // result.
    m_controller->encryptionFormatChoice()->choose(vornik::cipher::EncryptionFormat::Age);
    QVERIFY(writeFile(path("notes.txt"), plaintext));
    m_chooser->answer = path("notes.txt");
    QVERIFY(runCommand("encrypt"));
    QCOMPARE(destinationText(), "Encrypted to file: " + path("notes.txt.age") + "\n");
    QCOMPARE(entriesOf(m_dir->path()), (QStringList{"notes.txt", "notes.txt.age"}));
    // The start of an age file in version 1 whose key comes from a passphrase by scrypt. The
    // suffix alone would not prove the format.
    QVERIFY(readFile(path("notes.txt.age")).startsWith("age-encryption.org/v1\n-> scrypt "));

    // CRYPT reads it apart from the window; the window reads it back.
    QTemporaryDir elsewhere;
    const QString copy = elsewhere.filePath(QStringLiteral("copy.age"));
    QVERIFY(QFile::copy(path("notes.txt.age"), copy));
    QCOMPARE(
        ToolRun::run(testCrypt(), {"-d", passwordField()->text(), copy}, shredOnlyEnvironment())
            .exitCode,
        0);
    QCOMPARE(readFile(elsewhere.filePath(QStringLiteral("copy"))), plaintext);
    // With the original out of the way the decryption has no existing file to ask about, and the
    // file found afterwards must be the one it wrote.
    QVERIFY(QFile::remove(path("notes.txt")));
    m_chooser->answer = path("notes.txt.age");
    QVERIFY(runCommand("decrypt"));
    QCOMPARE(readFile(path("notes.txt")), plaintext);
}

void FileCommandsTest::emptyPasswordGetsTheSheetAndNoPanel_data()
{
    QTest::addColumn<bool>("bySequence");
    QTest::addColumn<QString>("command");
    QTest::newRow("password method, encrypt") << false << "encrypt";
    QTest::newRow("password method, decrypt") << false << "decrypt";
    QTest::newRow("sequence method, encrypt") << true << "encrypt";
    QTest::newRow("sequence method, decrypt") << true << "decrypt";
}

// A file command without a password ends at the sheet, before a file is asked for. It still emits
// commandEnded, which is why runCommand() can be used.
void FileCommandsTest::emptyPasswordGetsTheSheetAndNoPanel()
{
    QFETCH(bool, bySequence);
    QFETCH(QString, command);
    if (bySequence) {
        // However the sequence is filled, files take the typed password.
        m_controller->encryptionByNumericalSequenceBox()->replaceNumericalSequence(
            {{QStringLiteral("+"), QStringLiteral("5")}});
        QRadioButton* row = m_controller->mainWindow()->findChild<QRadioButton*>(
            QStringLiteral("byNumericalSequenceRadioButton"));
        QTest::mouseClick(row, Qt::LeftButton);
        QVERIFY(row->isChecked());
    }
    // The file and the chooser's answer are ready all the same, so nothing but the empty password
    // can be what stops the command.
    passwordField()->clear();
    QVERIFY(writeFile(path("notes.txt"), plaintext));
    m_chooser->answer = path("notes.txt");

    QVERIFY(runCommand(command));
    QDialog* sheet = m_controller->messageSheets()->sheet(SheetTag::EmptyPassword);
    QVERIFY(sheet->isVisible());
    QVERIFY(m_chooser->asked.isEmpty());
    QCOMPARE(sourceText(), earlierSource);
    QCOMPARE(destinationText(), earlierDestination);
    QCOMPARE(entriesOf(m_dir->path()), QStringList{"notes.txt"});
    // The sheet is dismissed by its own button, which also shows that it can be put away while no
    // command is running.
    QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("dismissButton")),
                      Qt::LeftButton);
    QVERIFY(!sheet->isVisible());
}

// The rows name the roads by which a file reaches the command: the menu with its panel, a drop
// onto the window, and the button of the strip that offers a pending file.
void FileCommandsTest::aFileCommandUnderTheSequenceMethodSwitchesToThePassword_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("password");
    QTest::newRow("menu") << "menu"
                          << "secret";
    QTest::newRow("menu, no password: the sheet") << "menu"
                                                  << "";
    QTest::newRow("drop") << "drop"
                          << "secret";
    QTest::newRow("strip") << "strip"
                           << "secret";
}

// Starts from the sequence method, with the password field disabled, and follows the order of
// events: the method must have changed before the status bar says so and before the panel is asked
// for, not merely by the end.
void FileCommandsTest::aFileCommandUnderTheSequenceMethodSwitchesToThePassword()
{
    QFETCH(QString, how);
    QFETCH(QString, password);
    const QString file = path(QStringLiteral("notes.txt"));
    QVERIFY(writeFile(file, plaintext));
    vornik::panels::PendingFileBanner* strip = m_controller->pendingFileBanner();
    if (how == "strip") {
        // The offer appears some time after the call, so the strip is polled. It is made before
        // the method is switched, and has to survive that.
        m_controller->offerFile(file);
        QTRY_VERIFY(strip->isOffered());
    }
    m_controller->encryptionByNumericalSequenceBox()->replaceNumericalSequence(
        {{QStringLiteral("+"), QStringLiteral("5")}});
    QMainWindow* window = m_controller->mainWindow();
    auto* byPassword = window->findChild<QRadioButton*>(QStringLiteral("byPasswordRadioButton"));
    auto* bySequence =
        window->findChild<QRadioButton*>(QStringLiteral("byNumericalSequenceRadioButton"));
    QTest::mouseClick(bySequence, Qt::LeftButton);
    QVERIFY(bySequence->isChecked() && !passwordField()->isEnabled());
    // A disabled field takes no typing, but setText() works on it. The command has to enable the
    // field and use this text.
    passwordField()->setText(password);

    // What the status bar says, and whether the password method was chosen
    // by then; and the same when the panel is asked for.
    QList<std::pair<QString, bool>> said;
    // Each message is stored together with the state of the radio button in the same moment. A
    // check after the command could not tell which of the two came first.
    connect(window->statusBar(), &QStatusBar::messageChanged, this, [&](const QString& line) {
        said.append({line, byPassword->isChecked()});
    });
    // Stays empty if the panel was not asked for, which is different from asked for while the
    // method was still wrong.
    std::optional<bool> byPasswordWhenAsked;
    m_chooser->whenAsked = [&] {
        byPasswordWhenAsked = byPassword->isChecked() && passwordField()->isEnabled();
    };
    m_chooser->answer = file;
    m_ended->clear();
    if (how == "menu")
        menuItem("encryptFileMenuItem")->trigger();
    else if (how == "drop")
        QVERIFY(dropOntoWindow(file));
    else
        strip->confirmButton()->click();
    QVERIFY(waitForEnd());

    QVERIFY(byPassword->isChecked());
    QVERIFY(passwordField()->isEnabled());
    QVERIFY(!said.isEmpty());
    // Compared as a beginning, because further words may follow the notice in the same message.
    const QString switched = vornik::cipher::FileOutcomeText::passwordMethodChosen();
    QVERIFY2(said.first().first.startsWith(switched), qPrintable(said.first().first));
    QVERIFY(said.first().second);
    // The drop and the strip bring their file along and open no panel, so there is nothing to
    // compare for them.
    if (how == "menu" && !password.isEmpty())
        QCOMPARE(byPasswordWhenAsked, std::optional<bool>(true));
    if (password.isEmpty()) {
        // The sheet, and the status bar says both what changed and what was not done.
        QVERIFY(!byPasswordWhenAsked);
        QDialog* sheet = m_controller->messageSheets()->sheet(SheetTag::EmptyPassword);
        QVERIFY(sheet->isVisible());
        QVERIFY2(window->statusBar()->currentMessage().contains(switched) &&
                     window->statusBar()->currentMessage().contains(
                         vornik::cipher::FileOutcomeText::noPassword(
                             vornik::cipher::CipherDirection::Encrypt)),
                 qPrintable(window->statusBar()->currentMessage()));
        QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("dismissButton")),
                          Qt::LeftButton);
        QCOMPARE(entriesOf(m_dir->path()), QStringList{"notes.txt"});
        return;
    }
    // Encrypted with the password field's text, as before.
    QTemporaryDir elsewhere;
    const QString copy = elsewhere.filePath(QStringLiteral("copy.crypt"));
    QVERIFY(QFile::copy(crypted(file), copy));
    // Decrypting with the field's text proves that the password was used as the key, and not the
    // numerical sequence that had been filled in.
    QCOMPARE(ToolRun::run(testCrypt(), {"-d", password, copy}, shredOnlyEnvironment()).exitCode, 0);
    QCOMPARE(readFile(elsewhere.filePath(QStringLiteral("copy"))), plaintext);
}

void FileCommandsTest::theRealOpenPanel_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("filters");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("destination");
    QTest::newRow("encrypt") << "encrypt"
                             << "Encrypt file..." << QStringList{"All Files (*)"} << "notes.txt"
                             << "Encrypted to file: @/notes.txt.crypt\n";
    QTest::newRow("decrypt") << "decrypt"
                             << "Decrypt file..." << QStringList{"Encrypted files (*.crypt)"}
                             << "notes.txt.crypt"
                             << "Decrypted to file: @/notes.txt\n";
}

// The one test here with the window's real file chooser. It reads the panel's settings while it is
// open, chooses a file through it, and lets the command run to its end.
void FileCommandsTest::theRealOpenPanel()
{
    QFETCH(QString, command);
    QFETCH(QString, title);
    QFETCH(QStringList, filters);
    QFETCH(QString, name);
    QFETCH(QString, destination);
    destination.replace(QLatin1Char('@'), m_dir->path());
    if (command == "decrypt")
        QVERIFY(writeEncrypted(path(name), passwordField()->text()));
    else
        QVERIFY(writeFile(path(name), plaintext));

    QMainWindow* window = m_controller->mainWindow();
    // This replaces the scripted chooser, so m_chooser must not be used from here on in this test.
    m_controller->fileCommands()->setFileChooser(
        std::make_unique<vornik::panels::OpenPanelFileChooser>(window));
    m_ended->clear();
    menuItem(command == "encrypt" ? "encryptFileMenuItem" : "decryptFileMenuItem")->trigger();

    // The command returns with the panel up, window-modal on the main window.
    QFileDialog* panel = window->findChild<QFileDialog*>();
    // Found without turning the event loop first: trigger() has returned and the panel is already
    // up, so the command does not block inside it.
    QVERIFY(panel && panel->isVisible());
    QVERIFY(m_ended->isEmpty());
    QCOMPARE(panel->parentWidget(), window);
    QCOMPARE(panel->windowModality(), Qt::WindowModal);
    QCOMPARE(panel->windowTitle(), title);
    QCOMPARE(panel->acceptMode(), QFileDialog::AcceptOpen);
    QCOMPARE(panel->fileMode(), QFileDialog::ExistingFiles);
    QCOMPARE(panel->nameFilters(), filters);
    QCOMPARE(panel->directory().absolutePath(), QDir::homePath());
    // The name field is looked up by the object name that Qt's own dialog gives it, and is checked
    // only where it exists.
    if (auto* nameField = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        QCOMPARE(nameField->text(), QString());

    panel->selectFile(path(name));
    // accept() is protected in QFileDialog; the Open button calls it.
    QVERIFY(QMetaObject::invokeMethod(panel, "accept"));
    QVERIFY(waitForEnd());
    QCOMPARE(destinationText(), destination);
    // findChild() also finds hidden widgets, so the panel has to be deleted after its answer, not
    // just closed. Otherwise one more would be kept with each command.
    QVERIFY(!window->findChild<QFileDialog*>());
}

// The password has a leading blank, a double blank and a lone quote at its end. A shell-like
// split, a trim or a quoting step on the way would change it, and then one of the two directions
// would fail.
void FileCommandsTest::aPasswordWithBlanksAndQuotesAgreesWithCryptRunDirectly()
{
    const QString password = QStringLiteral(" \"say\" it  twice \"");
    passwordField()->setText(password);
    const QString plain = path(QStringLiteral("letter.txt"));
    QVERIFY(writeFile(plain, plaintext));

    // The command encrypts; CRYPT, given the same argument, decrypts.
    m_chooser->answer = plain;
    QVERIFY(runCommand("encrypt"));
    QCOMPARE(destinationText(), "Encrypted to file: " + crypted(plain) + "\n");
    // The plain file is removed before each decryption, so the file read afterwards is certain to
    // be the one just written.
    QVERIFY(QFile::remove(plain));
    QCOMPARE(ToolRun::run(testCrypt(), {"-d", password, crypted(plain)}, shredOnlyEnvironment())
                 .exitCode,
             0);
    QCOMPARE(readFile(plain), plaintext);

    // CRYPT encrypts; the command decrypts.
    QVERIFY(QFile::remove(crypted(plain)));
    // Now the other way round. The encrypted file from the first half is gone as well, so CRYPT
    // writes a new one.
    QCOMPARE(ToolRun::run(testCrypt(), {"-e", password, plain}, shredOnlyEnvironment()).exitCode,
             0);
    QVERIFY(QFile::remove(plain));
    m_chooser->answer = crypted(plain);
    QVERIFY(runCommand("decrypt"));
    QCOMPARE(destinationText(), "Decrypted to file: " + plain + "\n");
    QCOMPARE(readFile(plain), plaintext);
}

// In the reasons "@" stands for the test's folder and "%" for the tool folder. A reason that ends
// in ")" is compared to its end; one that stops at the folder's path leaves open what follows.
void FileCommandsTest::failuresSayWhyAndWriteNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("existing");  // a destination is there already, and Yes replaces it
    QTest::addColumn<QString>("reason"); // how the parenthesised reason begins

    // A wrong password and a damaged file share one text, since the failed check looks the same
    // for both.
    const QString wrong = QStringLiteral("the password is wrong, or the file is damaged)");
    QTest::newRow("wrong password") << "wrong password" << false << wrong;
    QTest::newRow("wrong password, existing destination") << "wrong password" << true << wrong;
    QTest::newRow("damaged file") << "damaged" << false << wrong;
    QTest::newRow("read-only folder") << "read-only" << false
                                      << "a file could not be read or written: cannot create "
                                         "the output in @";
    QTest::newRow("read-only folder, existing destination")
        << "read-only" << true
        << "a file could not be read or written: cannot create the "
           "output in @";
    const QString missing =
        QStringLiteral("the cipher program could not be started: %/CRYPT is missing)");
    QTest::newRow("tool missing") << "missing" << false << missing;
    QTest::newRow("tool missing, existing destination") << "missing" << true << missing;
}

// Brings about one kind of failure per row, with and without an older result, and checks that the
// reason is given while the folder's listing, the input and the older result stay as they were.
void FileCommandsTest::failuresSayWhyAndWriteNothing()
{
    QFETCH(QString, kind);
    QFETCH(bool, existing);
    QFETCH(QString, reason);
    reason.replace(QLatin1Char('@'), m_dir->path());
    reason.replace(QLatin1Char('%'), m_toolDir->path());

    // The kind of failure decides the direction: a wrong password and damage can show only in a
    // decryption, the others are tried with an encryption.
    const bool decrypting = kind == "wrong password" || kind == "damaged";
    const QString chosen = path(decrypting ? "notes.txt.crypt" : "notes.txt");
    const QString destination = path(decrypting ? "notes.txt" : "notes.txt.crypt");
    if (decrypting)
        QVERIFY(writeEncrypted(chosen, QStringLiteral("the right one")));
    else
        QVERIFY(writeFile(chosen, plaintext));
    if (kind == "wrong password") {
        passwordField()->setText(QStringLiteral("the wrong one"));
    } else if (kind == "damaged") {
        passwordField()->setText(QStringLiteral("the right one"));
        QByteArray bytes = readFile(chosen);
        // Flips a single bit of one byte and leaves the length alone: a byte of 0x41 would become
        // 0x61. The right password is in the field, so the damage is the only cause of the
        // failure.
        bytes[40] = char(bytes[40] ^ 0x20);
        QVERIFY(writeFile(chosen, bytes));
    } else if (kind == "missing") {
        // The tool folder is empty, so CRYPT is looked for there and not found. build() also
        // replaces the chooser and the spy, which is why both are set up further down.
        build(ToolPaths::inDirectory(m_toolDir->path()));
    }
    const QByteArray existingContent = "an older file that must survive";
    // Written before the folder is closed, for afterwards it could not be. The command is then
    // allowed to replace the file and still must not lose it when the run fails.
    if (existing)
        QVERIFY(writeFile(destination, existingContent));
    // Held by a pointer so that it can be made for one kind only. It is released when the test
    // ends, before cleanup() has to empty the folder.
    std::unique_ptr<ReadOnlyFolder> readOnly;
    if (kind == "read-only") {
        readOnly = std::make_unique<ReadOnlyFolder>(m_dir->path());
        // Where neither the modes nor the attribute keep this user out, the failure cannot be
        // brought about, and the row is skipped rather than failed.
        if (!readOnly->holds())
            QSKIP("this system cannot make a folder read-only for this user");
    }
    const QStringList before = entriesOf(m_dir->path());
    const QByteArray chosenContent = readFile(chosen);

    m_ended->clear();
    m_chooser->answer = chosen;
    menuItem(decrypting ? "decryptFileMenuItem" : "encryptFileMenuItem")->trigger();
    // Without CRYPT nothing can say what a run would write: no question.
    if (existing && kind != "missing") {
        // The question comes up later, from the event loop, once it is known which file the run
        // would write. It is therefore polled for.
        QTRY_VERIFY(m_controller->fileCommands()->replaceQuestion());
        QTest::mouseClick(m_controller->fileCommands()->replaceQuestion()->button(QMessageBox::Yes),
                          Qt::LeftButton);
    }
    QVERIFY(waitForEnd());

    if (kind == "missing") {
        // Nothing was planned: the views stay, the status bar and the
        // failure sheet say why.
        QVERIFY(!m_controller->fileCommands()->replaceQuestion());
        QCOMPARE(sourceText(), earlierSource);
        QCOMPARE(destinationText(), earlierDestination);
        const QString said = m_controller->mainWindow()->statusBar()->currentMessage();
        // The reason in the row ends with the bracket that the result view puts around it. The
        // status bar has no brackets, so one is added to its text to make the two comparable.
        QCOMPARE(said + ")", "“notes.txt” was not encrypted: " + reason);
        QVERIFY(m_controller->messageSheets()->sheet(SheetTag::Failure)->isVisible());
        QVERIFY2(m_controller->messageSheets()->failureReason().contains(chosen),
                 qPrintable(m_controller->messageSheets()->failureReason()));
    } else {
        QCOMPARE(sourceText(),
                 QString((decrypting ? "Decrypting file: " : "Encrypting file: ") + chosen + "\n"));
        // Puts the line together as the view shows it: the outcome, the file that was not written,
        // an opening bracket and the reason. The closing bracket comes from the reason or is
        // checked just below.
        const QString expectedStart = QString(decrypting ? "Not decrypted, file not written: "
                                                         : "Not encrypted, file not written: ") +
                                      destination + " (" + reason;
        QVERIFY2(destinationText().startsWith(expectedStart), qPrintable(destinationText()));
        QVERIFY(destinationText().endsWith(QLatin1String(")\n")));
        // One newline means one line: the earlier text has been replaced, and the failure is not
        // reported twice.
        QCOMPARE(destinationText().count(QLatin1Char('\n')), 1);
    }
    // Nothing was written, nothing was replaced, the input is as it was.
    QCOMPARE(entriesOf(m_dir->path()), before);
    QCOMPARE(readFile(chosen), chosenContent);
    if (existing)
        QCOMPARE(readFile(destination), existingContent);
}

// Two directions with three answers each give six rows, named like "encrypt, No".
void FileCommandsTest::anExistingResultIsReplacedOnlyOnYes_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("answer");
    for (const char* command : {"encrypt", "decrypt"}) {
        for (const char* answer : {"No", "Escape", "Yes"})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(command, answer)))
                << command << answer;
    }
}

// Stops at the replace question, examines it while it is open, and then answers it. The older file
// must survive No and Escape, and must be replaced on Yes.
void FileCommandsTest::anExistingResultIsReplacedOnlyOnYes()
{
    QFETCH(QString, command);
    QFETCH(QString, answer);
    const bool encrypting = command == "encrypt";
    const QString chosen = path(encrypting ? "notes.txt" : "notes.txt.crypt");
    const QString destination = path(encrypting ? "notes.txt.crypt" : "notes.txt");
    if (encrypting)
        QVERIFY(writeFile(chosen, plaintext));
    else
        QVERIFY(writeEncrypted(chosen, passwordField()->text()));
    const QByteArray older = "the older file";
    QVERIFY(writeFile(destination, older));

    m_ended->clear();
    m_chooser->answer = chosen;
    menuItem(encrypting ? "encryptFileMenuItem" : "decryptFileMenuItem")->trigger();
    QTRY_VERIFY(m_controller->fileCommands()->replaceQuestion());
    QMessageBox* question = m_controller->fileCommands()->replaceQuestion();
    QVERIFY(question->isVisible());
    QCOMPARE(question->parentWidget(), m_controller->mainWindow());
    QCOMPARE(question->windowModality(), Qt::WindowModal);
    // With No as the default, a Return pressed without reading keeps the file.
    QCOMPARE(question->defaultButton(), question->button(QMessageBox::No));
    QVERIFY(question->text().contains(QFileInfo(destination).fileName()));
    QVERIFY(question->text().contains(QStringLiteral("Replace it?")));
    // The buttons say what they do, and a screen reader says the same.
    const std::pair<QMessageBox::StandardButton, QString> verbs[] = {
        {QMessageBox::Yes, QStringLiteral("Replace")},
        {QMessageBox::No, QStringLiteral("Keep the Existing File")}};
    for (const auto& [which, verb] : verbs) {
        QAbstractButton* button = question->button(which);
        // A button's text may carry "&" in front of its shortcut letter, so "&Replace" has to
        // compare equal to "Replace".
        QCOMPARE(QString(button->text()).remove(u'&'), verb);
        QCOMPARE(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name), verb);
    }
    // Nothing has run while the question waits, and no other file is taken.
    QCOMPARE(readFile(destination), older);
    QVERIFY(m_ended->isEmpty());
    QMimeData dragged;
    dragged.setUrls({QUrl::fromLocalFile(chosen)});
    // Only the entering drag is sent, without a drop. Its refusal is what shows the user that the
    // window takes nothing while the question waits.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &dragged, Qt::LeftButton, {});
    QApplication::sendEvent(m_controller->mainWindow(), &enter);
    QVERIFY(!enter.isAccepted());

    // Escape is sent to the question itself and has to count as No, although no button is pressed.
    if (answer == "Escape")
        QTest::keyClick(question, Qt::Key_Escape);
    else
        QTest::mouseClick(question->button(answer == "Yes" ? QMessageBox::Yes : QMessageBox::No),
                          Qt::LeftButton);
    QVERIFY(waitForEnd());

    // A refusal ends the command as if it had not been given: the file and both views are
    // untouched.
    if (answer != "Yes") {
        QCOMPARE(readFile(destination), older);
        QCOMPARE(sourceText(), earlierSource);
        QCOMPARE(destinationText(), earlierDestination);
        return;
    }
    QCOMPARE(
        destinationText(),
        QString((encrypting ? "Encrypted to file: " : "Decrypted to file: ") + destination + "\n"));
    if (encrypting)
        QVERIFY(readFile(destination).startsWith("Salted"));
    else
        QCOMPARE(readFile(destination), plaintext);
}

// One file leads to the question about a single result and two files to the question about
// several, so both questions get a row.
void FileCommandsTest::aCancelledRunAnswersAnOpenQuestionSafely_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::newRow("one file") << QStringList{"notes.txt"};
    QTest::newRow("two files") << QStringList{"notes.txt", "data"};
}

void FileCommandsTest::aCancelledRunAnswersAnOpenQuestionSafely()
{
    // The window closing while a question waits cancels the run through
    // the session: the question gets its safe answer, nothing is replaced,
    // and the command ends.
    QFETCH(QStringList, names);
    const QByteArray older = "the older file";
    QStringList chosen;
    for (const QString& name : names) {
        QVERIFY(writeFile(path(name), plaintext));
        QVERIFY(writeFile(crypted(path(name)), older));
        chosen << path(name);
    }
    m_ended->clear();
    m_chooser->answers = chosen;
    menuItem("encryptFileMenuItem")->trigger();
    FileCommands* commands = m_controller->fileCommands();
    // The two questions are separate objects. Whichever exists is taken, and it has to be visible
    // before the run is cancelled.
    const auto questionOpen = [commands] {
        const QMessageBox* question = commands->replaceQuestion()
                                          ? commands->replaceQuestion()
                                          : commands->existingResultsQuestion();
        return question && question->isVisible();
    };
    QTRY_VERIFY(questionOpen());

    // Cancelled through the session, without a click on the question, which is the road the window
    // takes when it closes.
    m_controller->runSession()->cancel();
    QVERIFY(waitForEnd());
    QVERIFY(!m_controller->runSession()->isRunning());
    for (const QString& file : std::as_const(chosen))
        QCOMPARE(readFile(crypted(file)), older);
    QCOMPARE(destinationText(), earlierDestination);
}

void FileCommandsTest::cancelStopsTheToolAndSaysSo_data()
{
    // Each script speaks CRYPT's "progress done total" lines and then goes on for ever, so a run
    // can end only by being stopped. The flag says whether the test waits for counted bytes before
    // it presses.
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<bool>("waitForBytes"); // press once bytes are counted, else at once
    QTest::addColumn<QString>("how");

    // Stand-ins that take their time; a real run of CRYPT is over too soon.
    const QByteArray deriving = "#!/bin/sh\necho 'progress 0 1000000'\n"
                                "while :; do /bin/sleep 0.05; done\n";
    // Counts up by 1000 every 0.05 seconds. The first line still says 0 and the second says 1000,
    // which is when the dialog has bytes to show. Reaching the total would take 1000 steps, at
    // least 50 seconds, longer than the test waits.
    const QByteArray counting = "#!/bin/sh\ni=0\nwhile :; do\n echo \"progress $i 1000000\"\n"
                                " i=$((i + 1000)); /bin/sleep 0.05\ndone\n";
    // The empty trap makes the shell ignore SIGTERM, and the processes it starts inherit that.
    // Such a tool can be ended only by SIGKILL, so this row would not finish if the command merely
    // asked.
    const QByteArray stubborn = "#!/bin/sh\ntrap '' TERM\ni=0\nwhile :; do\n"
                                " echo \"progress $i 1000000\"\n i=$((i + 1000)); /bin/sleep 0.05\n"
                                "done\n";
    QTest::newRow("while the key is derived") << deriving << false << "button";
    QTest::newRow("while bytes are counted") << counting << true << "button";
    QTest::newRow("Escape") << counting << true << "escape";
    QTest::newRow("title-bar close") << counting << true << "close";
    QTest::newRow("a tool deaf to SIGTERM is killed") << stubborn << true << "button";
}

// Starts a run that cannot finish, presses the chosen way out from a timer, and checks that the
// dialog stays up until the tool has gone and that the older result is still there.
void FileCommandsTest::cancelStopsTheToolAndSaysSo()
{
    QFETCH(QByteArray, script);
    QFETCH(bool, waitForBytes);
    QFETCH(QString, how);
    build(writeTool(script));
    // Set after build(), since the delay belongs to the FileCommands object made there. With no
    // delay the dialog is up early enough to be pressed.
    m_controller->fileCommands()->setProgressDialogDelay(std::chrono::milliseconds(0));
    const QString chosen = path(QStringLiteral("large.bin"));
    QVERIFY(writeFile(chosen, plaintext));
    const QByteArray older = "the older file";
    QVERIFY(writeFile(crypted(chosen), older));

    bool pressed = false;
    bool stayedUp = false;
    bool busyBar = false;
    QTimer presser;
    presser.setInterval(10);
    // A timer does the pressing because the test itself is inside waitForEnd() by then, turning
    // the event loop. It looks every 10 ms and does nothing until the dialog names the file.
    connect(&presser, &QTimer::timeout, this, [&] {
        FileProgressDialog* dialog = visibleProgressDialog();
        // Pressed in the run, not while the files are looked for.
        if (pressed || !dialog ||
            !dialog->fileLabel()->text().contains(QLatin1String("large.bin")) ||
            (waitForBytes && dialog->bytesDone() == 0))
            return;
        // Set before the press, so that a timeout that arrives while the press is being handled
        // cannot press a second time.
        pressed = true;
        // Read before the press, because stopping may change what the bar shows.
        busyBar = dialog->progressBar()->maximum() == 0;
        if (how == "escape")
            QTest::keyClick(dialog, Qt::Key_Escape);
        else if (how == "close")
            dialog->close();
        else
            QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        // Still up, blocking the window, until the tool has gone.
        stayedUp =
            dialog->isVisible() && dialog->isStopping() && !dialog->cancelButton()->isEnabled();
    });
    presser.start();

    m_ended->clear();
    m_chooser->answer = chosen;
    menuItem("encryptFileMenuItem")->trigger();
    // The older result brings up the replace question first. The answer is Yes, so what protects
    // the file afterwards is the cancelled run and not the user's refusal.
    QTRY_VERIFY(m_controller->fileCommands()->replaceQuestion());
    QTest::mouseClick(m_controller->fileCommands()->replaceQuestion()->button(QMessageBox::Yes),
                      Qt::LeftButton);
    QVERIFY(waitForEnd());
    presser.stop();

    QVERIFY(pressed);
    QVERIFY(stayedUp);
    // The row that presses before bytes are counted expects the busy bar, while the others expect
    // a bar with an end, since the tool has given a total and moved on from 0.
    QCOMPARE(busyBar, !waitForBytes);
    QVERIFY(!visibleProgressDialog());
    QCOMPARE(sourceText(), "Encrypting file: " + chosen + "\n");
    QCOMPARE(destinationText(), "Not encrypted, file not written: " + crypted(chosen) +
                                    " (cancelled, nothing was written)\n");
    QCOMPARE(readFile(crypted(chosen)), older);
    // Two names and no third: a partly written output or a temporary file would show here.
    QCOMPARE(entriesOf(m_dir->path()), (QStringList{"large.bin", "large.bin.crypt"}));
}

void FileCommandsTest::progressReachesTheTotal_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("encrypt") << "encrypt";
    QTest::newRow("decrypt") << "decrypt";
}

// Runs the real CRYPT on a large file while a recorder notes what the dialog shows, then checks
// the first state, the last one and the steps between.
void FileCommandsTest::progressReachesTheTotal()
{
    QFETCH(QString, command);
    // Several of CRYPT's 4 MiB batches, so that there are steps between.
    const qint64 size = 24 * 1024 * 1024 + 5;
    const QString plain = path(QStringLiteral("big.bin"));
    QVERIFY(writeFile(plain, patternBytes(size)));
    QString chosen = plain;
    if (command == "decrypt") {
        // For the decryption the file is made by CRYPT directly, before the recorder exists, and
        // the plain file is removed so that no replace question interrupts the run.
        QCOMPARE(ToolRun::run(testCrypt(), {"-e", passwordField()->text(), plain},
                              shredOnlyEnvironment())
                     .exitCode,
                 0);
        QVERIFY(QFile::remove(plain));
        chosen = crypted(plain);
    }
    // Progress is counted on the input, so for a decryption the total is the size of the encrypted
    // file and not that of the plain one.
    const qint64 inputSize = QFileInfo(chosen).size();
    m_controller->fileCommands()->setProgressDialogDelay(std::chrono::milliseconds(0));

    ProgressRecorder recorder;
    m_chooser->answer = chosen;
    QVERIFY(runCommand(command));

    // One from the planning to the end of the run, unless a question came
    // between: the password typed again before an encryption.
    QCOMPARE(recorder.dialogsShown, command == "encrypt" ? 2 : 1);
    QVERIFY(recorder.startedWithoutAnEnd);
    QCOMPARE(recorder.modality, Qt::WindowModal);
    QCOMPARE(recorder.parent, m_controller->mainWindow());
    QVERIFY(!recorder.steps.isEmpty());
    // The last change of the bar has to show the end: a full bar, all bytes counted, and the file
    // still named.
    const ProgressRecorder::Step last = recorder.steps.last();
    QVERIFY2(last.fileLabel.contains(QFileInfo(chosen).fileName()), qPrintable(last.fileLabel));
    QCOMPARE(last.maximum, FileProgressDialog::barMaximum);
    QCOMPARE(last.value, last.maximum);
    QCOMPARE(last.done, inputSize);
    QCOMPARE(last.total, inputSize);
    // Formatted by the same locale as the test runs in. In an English one the file of 24 MiB and 5
    // bytes gives "24.0 MiB of 24.0 MiB".
    const QString sizeText = QLocale().formattedDataSize(inputSize, 1, QLocale::DataSizeIecFormat);
    QCOMPARE(last.status, sizeText + " of " + sizeText);
    // Equal neighbours are allowed, a step back is not. The steps of both dialogs of an encryption
    // are in this one list.
    for (qsizetype i = 1; i < recorder.steps.size(); ++i)
        QVERIFY(recorder.steps[i].value >= recorder.steps[i - 1].value);
    QVERIFY(!visibleProgressDialog());
    if (command == "decrypt")
        QCOMPARE(readFile(plain), patternBytes(size));
}

// An empty list of names stands for a dragged text instead of files, and the name "folder" is made
// as a folder. The flag says whether the window takes the drop, not whether something is
// encrypted.
void FileCommandsTest::droppingFilesRunsTheSameCommand_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("names"); // the files dragged
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("destination"); // expected; empty: unchanged

    QTest::newRow("a file onto the source view")
        << "source" << QStringList{"notes.txt"} << "secret" << true
        << "Encrypted to file: @/notes.txt.crypt\n";
    QTest::newRow("a .crypt file onto the destination view")
        << "destination" << QStringList{"notes.txt.crypt"} << "secret" << true
        << "Decrypted to file: @/notes.txt\n";
    QTest::newRow("a .CRYPT file onto the window is encrypted")
        << "window" << QStringList{"archive.CRYPT"} << "secret" << true
        << "Encrypted to file: @/archive.CRYPT.crypt\n";
    // The drop is taken although there is no password: the user gets the sheet as an answer, where
    // a refused drop would say nothing.
    QTest::newRow("without a password: the sheet")
        << "window" << QStringList{"notes.txt"} << "" << true << "";
    QTest::newRow("two files go as one batch") << "window" << QStringList{"notes.txt", "data"}
                                               << "secret" << true << "Encrypted 2 files\n";
    QTest::newRow("two .crypt files are decrypted")
        << "source" << QStringList{"notes.txt.crypt", "data.crypt"} << "secret" << true
        << "Decrypted 2 files\n";
    // The file lies one folder further down, so the count of 1 shows that the command went into
    // subfolders and counted files, not the folder dropped.
    QTest::newRow("a folder goes as a batch")
        << "window" << QStringList{"folder"} << "secret" << true << "Encrypted 1 file\n";
    QTest::newRow("a dragged text goes on to the view")
        << "source" << QStringList{} << "secret" << false << "";
}

// Sends the drag and the drop to one of the three targets and expects the same results as from the
// menu, with no panel opened on the way.
void FileCommandsTest::droppingFilesRunsTheSameCommand()
{
    QFETCH(QString, target);
    QFETCH(QStringList, names);
    QFETCH(QString, password);
    QFETCH(bool, taken);
    QFETCH(QString, destination);
    destination.replace(QLatin1Char('@'), m_dir->path());
    passwordField()->setText(password);

    QList<QUrl> urls;
    for (const QString& name : names) {
        if (name == "folder")
            QVERIFY(QDir(m_dir->path()).mkpath(name + "/inner") &&
                    writeFile(path(name + "/inner/deep.txt"), plaintext));
        else if (name.endsWith(QLatin1String(".crypt")))
            QVERIFY(writeEncrypted(path(name), QStringLiteral("secret")));
        else
            QVERIFY(writeFile(path(name), plaintext));
        urls << QUrl::fromLocalFile(path(name));
    }
    const QStringList before = entriesOf(m_dir->path());

    QWidget* widget = m_controller->mainWindow();
    // A text view gets its drag and drop events at its viewport, the widget inside the frame, so
    // the events are sent there as the window system would.
    if (target == "source")
        widget = m_controller->sourceTextView()->viewport();
    else if (target == "destination")
        widget = m_controller->destinationTextView()->viewport();
    QMimeData data;
    const bool text = urls.isEmpty();
    if (text)
        data.setText(QStringLiteral("dragged words"));
    else
        data.setUrls(urls);
    const QPoint point = widget->rect().center();
    // Both copy and move are offered, as a file manager does.
    QDragEnterEvent enter(point, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(widget, &enter);
    // A text view takes a dragged text itself.
    QCOMPARE(enter.isAccepted(), taken || text);
    m_ended->clear();
    QDropEvent drop(QPointF(point), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(widget, &drop);
    QCOMPARE(drop.isAccepted(), taken || text);
    if (text)
        QVERIFY2(sourceText().contains(QStringLiteral("dragged words")), qPrintable(sourceText()));
    // The command comes after the drop has been answered.
    QVERIFY(m_ended->isEmpty());

    // Nothing is expected to start, and that cannot be waited for by signal. A short turn of the
    // event loop gives a command that was queued by mistake the time to show itself.
    if (!taken) {
        QTest::qWait(50);
        QVERIFY(m_ended->isEmpty());
        QCOMPARE(entriesOf(m_dir->path()), before);
        QCOMPARE(destinationText(), earlierDestination);
        return;
    }
    QVERIFY(waitForEnd());
    QVERIFY(m_chooser->asked.isEmpty());
    QDialog* sheet = m_controller->messageSheets()->sheet(SheetTag::EmptyPassword);
    // The sheet for the missing password appears exactly in the row without one.
    QCOMPARE(sheet->isVisible(), password.isEmpty());
    QCOMPARE(destinationText(), destination.isEmpty() ? earlierDestination : destination);
    if (destination.isEmpty())
        QCOMPARE(entriesOf(m_dir->path()), before);
}

// Holds a text run open and tries each road to a file command meanwhile. Afterwards the same offer
// and the same drop must work, so the refusal lasts no longer than the run.
void FileCommandsTest::noFileCommandStartsDuringATextRun()
{
    build(writeTool(heldTool));
    const QString file = path(QStringLiteral("notes.txt"));
    QVERIFY(writeFile(file, plaintext));
    m_controller->offerFile(file);
    vornik::panels::PendingFileBanner* strip = m_controller->pendingFileBanner();
    // Offered before the text run starts, so there is a strip whose button can be looked at during
    // the run.
    QTRY_VERIFY(strip->isOffered());
    m_controller->sourceTextView()->setPlainText(QStringLiteral("a text"));
    m_chooser->answer = file;

    // While the text run lives: a drop is not taken, the strip's button is
    // disabled, and neither it, Return in the field nor a file command
    // starts anything.
    bool looked = false;
    QTimer watcher;
    // Polls for the held tool's first entry, which proves that the text run is alive, and then
    // tries everything in one go. The flag keeps a later timeout from doing it again.
    connect(&watcher, &QTimer::timeout, this, [&] {
        if (looked || heldRuns().isEmpty())
            return;
        looked = true;
        QVERIFY(!dropOntoWindow(file));
        QVERIFY(!strip->confirmButton()->isEnabled());
        strip->confirmButton()->click();
        QTest::keyClick(passwordField(), Qt::Key_Return);
        // Called directly, past the menu item, so that the command's own guard is tested and not
        // merely a disabled menu.
        m_controller->fileCommands()->encryptFileMenuItemClicked();
        m_controller->fileCommands()->openPaths({QFile::encodeName(file)});
        // Comes last: until the tool is let go the text run cannot end, so each attempt above is
        // certain to fall within it.
        releaseHeldTool();
    });
    watcher.start(10);
    auto* panel = m_controller->encryptionByPasswordBox();
    QComboBox* popUp = panel->encryptionDecryptionPasswordPopUpButton();
    popUp->setCurrentIndex(0);
    QTest::mouseClick(panel->performEncryptDecryptPasswordButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!m_controller->runSession()->isRunning(), 60000);
    watcher.stop();
    QVERIFY(looked);

    // Queued work (a dropped file comes from the event loop) has had its turn.
    QTest::qWait(50);
    // One entry, the switch of the text run. A file run would have added "-e", and Return in the
    // password field a second "-er".
    QCOMPARE(heldRuns(), QByteArray("-er\n"));
    QVERIFY(m_chooser->asked.isEmpty());
    QVERIFY(m_ended->isEmpty());
    QVERIFY(!QFileInfo::exists(crypted(file)));
    // The held tool copies its input, so the text run ends with the source text in the destination
    // view.
    QCOMPARE(destinationText(), QStringLiteral("a text"));
    // The offer stays, and can be taken now.
    QVERIFY(strip->isOffered());
    QVERIFY(strip->confirmButton()->isEnabled());
    QVERIFY(dropOntoWindow(file));
    QVERIFY(waitForEnd());
    // The release file is still there, so the file run passes without being held and adds its own
    // switch.
    QCOMPARE(heldRuns(), QByteArray("-er\n-e\n"));
}

// The counterpart of the test above: a file run is held open and text runs are tried. With no
// dialog up there is nothing modal over the window, so the refusal has to come from the run
// itself.
void FileCommandsTest::noTextRunStartsBeforeTheProgressDialogOfAFileRun()
{
    build(writeTool(heldTool));
    // The whole run passes before its dialog would come up.
    m_controller->fileCommands()->setProgressDialogDelay(std::chrono::hours(1));
    const QString file = path(QStringLiteral("notes.txt"));
    QVERIFY(writeFile(file, plaintext));
    m_chooser->answer = file;
    m_controller->sourceTextView()->setPlainText(QStringLiteral("a text"));

    bool looked = false;
    QTimer watcher;
    connect(&watcher, &QTimer::timeout, this, [&] {
        if (looked || heldRuns().isEmpty())
            return;
        looked = true;
        // Proves that the attempts below are made in the time before the dialog, which is the case
        // in question.
        QVERIFY(!visibleProgressDialog());
        // Both entries to a text run are called directly, so no disabled button can be what holds
        // them back.
        m_controller->encryptionByPasswordBox()->performEncryptDecryptByPassword();
        m_controller->performWithActivePanel();
        releaseHeldTool();
    });
    watcher.start(10);
    QVERIFY(runCommand(QStringLiteral("encrypt")));
    watcher.stop();
    QVERIFY(looked);

    // One run was started, that of the file, and the views show its lines and nothing of the text.
    QCOMPARE(heldRuns(), QByteArray("-e\n"));
    QCOMPARE(sourceText(), QStringLiteral("Encrypting file: %1\n").arg(file));
    QCOMPARE(destinationText(), QStringLiteral("Encrypted to file: %1\n").arg(crypted(file)));
    QVERIFY(!m_controller->messageSheets()->sheet(SheetTag::Failure)->isVisible());
}

// The held tool is not released in this test, so the command can end only because the run is
// cancelled.
void FileCommandsTest::closingTheWindowDuringAFileRunCancelsItFirst()
{
    build(writeTool(heldTool));
    const QString file = path(QStringLiteral("notes.txt"));
    QVERIFY(writeFile(file, plaintext));
    m_chooser->answer = file;
    QMainWindow* window = m_controller->mainWindow();
    vornik::panels::MessageSheets* sheets = m_controller->messageSheets();

    // The run waits until it is let go, or stopped; the window is closed meanwhile.
    menuItem("encryptFileMenuItem")->trigger();
    // Waits until the tool has really started. A close before that would meet a command that is
    // still planning, which is another case.
    QTRY_VERIFY_WITH_TIMEOUT(!heldRuns().isEmpty(), 20000);
    window->close();
    QTRY_VERIFY(sheets->cancelRunQuestion() && sheets->cancelRunQuestion()->isVisible());
    // The first close must not go through: the window stays until the question about the run has
    // been answered.
    QVERIFY(window->isVisible());
    auto* cancelAndQuit = sheets->cancelRunQuestion()->findChild<QPushButton*>(
        QStringLiteral("cancelRunAndQuitButton"));
    QVERIFY(cancelAndQuit);
    QTest::mouseClick(cancelAndQuit, Qt::LeftButton);

    // The run is cancelled, nothing is written, and then the window closes.
    QVERIFY(waitForEnd());
    // The order matters to the user's files: the command ends, the session is free, and only then
    // does the window go.
    QTRY_VERIFY(!m_controller->runSession()->isRunning());
    QTRY_VERIFY(!window->isVisible());
    QVERIFY(!QFileInfo::exists(crypted(file)));
    QCOMPARE(readFile(file), plaintext);
    // The user asked for the cancel, so it is not reported as a failure.
    QVERIFY(!sheets->sheet(SheetTag::Failure)->isVisible());
}

// Keeps a file run alive with the held tool and reads the command line of each process meanwhile.
// The password has to reach the tool by another way.
void FileCommandsTest::thePasswordOfALiveFileRunIsOnNoCommandLine()
{
    build(writeTool(heldTool));
    // Words of this run alone, so that another test's password on a command
    // line (a peer's, say) is not taken for this one.
    const QByteArray first = QUuid::createUuid().toByteArray(QUuid::Id128);
    const QByteArray second = QUuid::createUuid().toByteArray(QUuid::Id128);
    // Two words of 32 hexadecimal digits with a line break between them. Each half is looked for
    // separately, so a command line that held just one line of the password would be found too.
    const QString password = QString::fromLatin1(first + "\n" + second);
    passwordField()->setText(password);
    const QString file = path(QStringLiteral("notes.txt"));
    QVERIFY(writeFile(file, plaintext));
    m_chooser->answer = file;

    // While the run lives, every process's command line, as any local user
    // can read it.
    bool looked = false;
    QStringList holding;
    QTimer watcher;
    connect(&watcher, &QTimer::timeout, this, [&] {
        if (looked || heldRuns().isEmpty())
            return;
        looked = true;
        // On Linux /proc has a folder for each process. Its other folders are read as well and do
        // no harm, since the two words cannot turn up there by chance.
        const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
        for (const QString& pid : pids) {
            // The arguments stand in this file one after the other with NUL bytes between, so
            // either half would appear unbroken if it were passed as an argument or as a part of
            // one.
            const QByteArray cmdline = readFile(QStringLiteral("/proc/%1/cmdline").arg(pid));
            if (cmdline.contains(first) || cmdline.contains(second))
                holding << pid;
        }
        // Let go after the look, so that the tool is still running while the command lines are
        // read.
        releaseHeldTool();
    });
    watcher.start(10);
    QVERIFY(runCommand(QStringLiteral("encrypt")));
    watcher.stop();
    QVERIFY(looked);
    // A failure names the processes by their numbers and keeps the password out of the message.
    QVERIFY2(holding.isEmpty(), qPrintable(holding.join(u' ')));
    QCOMPARE(destinationText(), QStringLiteral("Encrypted to file: %1\n").arg(crypted(file)));
}

// A command replaces the text of both views, and undo must lead back through that replacement to
// the user's own typing. It works only if the text is set as an ordinary edit, because
// setPlainText() would discard the history.
void FileCommandsTest::undoBringsBackWhatTheViewsHeld()
{
    // Typed, as a user does: each view has a history of its own to lose.
    QPlainTextEdit* source = m_controller->sourceTextView();
    QPlainTextEdit* destination = m_controller->destinationTextView();
    // Typed by key events, so that each view gets undo steps of its own; text set by the program
    // would leave nothing to undo.
    source->setFocus();
    source->moveCursor(QTextCursor::End);
    QTest::keyClicks(source, QStringLiteral(", typed on"));
    destination->setFocus();
    destination->moveCursor(QTextCursor::End);
    QTest::keyClicks(destination, QStringLiteral(", noted"));
    const QString typedSource = earlierSource + QStringLiteral(", typed on");
    const QString typedDestination = earlierDestination + QStringLiteral(", noted");
    QCOMPARE(sourceText(), typedSource);

    QVERIFY(writeFile(path("notes.txt"), plaintext));
    m_chooser->answer = path("notes.txt");
    QVERIFY(runCommand("encrypt"));
    QCOMPARE(destinationText(), "Encrypted to file: " + path("notes.txt.crypt") + "\n");

    // One Ctrl+Z takes the command's line back, the next one what was typed.
    for (const auto& [view, typed] :
         {std::pair{source, typedSource}, std::pair{destination, typedDestination}}) {
        view->setFocus();
        QTRY_VERIFY(view->hasFocus());
        // The first undo must bring back the typed text whole. If the command had removed and
        // inserted in separate steps, the view would be empty or half changed here.
        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(vornik::panels::plainTextOf(view), typed);
        // The second undo reaches the typing from before the command, and the redo after it
        // restores that typing.
        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(vornik::panels::plainTextOf(view) != typed);
        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(vornik::panels::plainTextOf(view), typed);
    }
}

// The sheet's headline is empty where no failure sheet is expected. A file passed over because of
// its name, a cancelled panel and a missing password are told in the status bar alone or by
// another sheet.
void FileCommandsTest::everyCommandSaysWhatItDid_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("name"); // the chosen file; empty: the panel was cancelled
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("said");     // how the status line begins
    QTest::addColumn<QString>("headline"); // the failure sheet's, if one is shown

    QTest::newRow("encrypted") << "encrypt"
                               << "notes.txt"
                               << "secret"
                               << "Encrypted “notes.txt” to “notes.txt.crypt”"
                               << "";
    QTest::newRow("decrypted") << "decrypt"
                               << "notes.txt.crypt"
                               << "secret"
                               << "Decrypted “notes.txt.crypt” to “notes.txt”"
                               << "";
    // The one row in which a run starts and fails, and so the one with the failure sheet.
    QTest::newRow("wrong password")
        << "decrypt"
        << "notes.txt.crypt"
        << "wrong"
        << "“notes.txt.crypt” was not decrypted: the password is wrong, or the file is damaged"
        << "The file could not be decrypted.";
    QTest::newRow("a name without .crypt") << "decrypt"
                                           << "notes.txt"
                                           << "secret"
                                           << "“notes.txt” was not decrypted: only a file whose "
                                              "name ends in “.crypt” or “.age” is decrypted"
                                           << "";
    QTest::newRow("already encrypted")
        << "encrypt"
        << "archive.crypt"
        << "secret"
        << "“archive.crypt” was not encrypted: its name says it is encrypted already"
        << "";
    QTest::newRow("panel cancelled") << "encrypt"
                                     << ""
                                     << "secret"
                                     << "No file was encrypted: none was chosen"
                                     << "";
    QTest::newRow("no password") << "decrypt"
                                 << "notes.txt.crypt"
                                 << ""
                                 << "No file was decrypted: no password has been typed"
                                 << "";
}

// Checks the status bar after each outcome, and where a run failed also what a screen reader is
// given.
void FileCommandsTest::everyCommandSaysWhatItDid()
{
    QFETCH(QString, command);
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, said);
    QFETCH(QString, headline);

    // Encrypted with "secret" whatever the row's password is, so the row that types "wrong" fails
    // for that reason.
    if (name.endsWith(QLatin1String(".crypt")))
        QVERIFY(writeEncrypted(path(name), QStringLiteral("secret")));
    else if (!name.isEmpty())
        QVERIFY(writeFile(path(name), plaintext));
    if (!name.isEmpty())
        m_chooser->answer = path(name);
    passwordField()->setText(password);
    QStatusBar* statusBar = m_controller->mainWindow()->statusBar();
    // An older line is put there first. A command that said nothing would leave it, and the
    // comparison would then fail.
    statusBar->showMessage(QStringLiteral("a line from before"));

    QVERIFY(runCommand(command));
    QVERIFY2(statusBar->currentMessage().startsWith(said), qPrintable(statusBar->currentMessage()));
    QDialog* failure = m_controller->messageSheets()->sheet(SheetTag::Failure);
    QCOMPARE(failure->isVisible(), !headline.isEmpty());
    if (headline.isEmpty())
        return;
    // The failure is announced as a text failure is: the sheet is an alert
    // whose description says what failed, which file, and why.
    QCOMPARE(QAccessible::queryAccessibleInterface(failure)->role(), QAccessible::AlertMessage);
    const QString description = failure->accessibleDescription();
    QVERIFY2(description.startsWith(headline), qPrintable(description));
    QVERIFY2(description.contains(path(name)), qPrintable(description));
}

void FileCommandsTest::nothingIsAskedBeforeTheCheapChecks()
{
    // A source that cannot be encrypted (here a FIFO) with a result of its
    // name already there: the run would only fail, so nothing is asked.
    const QString fifo = path("notes.txt");
    // A FIFO has a name and passes for an existing file, but opening one to read waits until
    // somebody writes. The check for a regular file must therefore come before the file is opened,
    // or the command would hang.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QByteArray older = "the older file";
    QVERIFY(writeFile(crypted(fifo), older));
    m_chooser->answer = fifo;

    QVERIFY(runCommand("encrypt"));
    // The older result is there, so a question would be expected if the source were a regular
    // file. Asking first would have the user decide about a run that cannot happen.
    QVERIFY(!m_controller->fileCommands()->replaceQuestion());
    QVERIFY2(destinationText().contains(fifo + QStringLiteral(" is not a regular file")),
             qPrintable(destinationText()));
    QCOMPARE(readFile(crypted(fifo)), older);
    QVERIFY(m_controller->messageSheets()->sheet(SheetTag::Failure)->isVisible());
}

// A warning on the tool's standard error must not turn a success into a failure, and must not be
// lost either: the result view shows the plain success and the status bar carries both.
void FileCommandsTest::aWarningOfTheToolShowsWithTheSuccess()
{
    // The real CRYPT where memory cannot be locked warns, and succeeds.
    const QByteArray withoutLockedMemory =
        ::geteuid() == 0 ? "/usr/bin/setpriv --bounding-set=-ipc_lock /usr/bin/prlimit --memlock=0"
                         : "/usr/bin/prlimit --memlock=0";
    // The script sets the limit to 0 and runs the real CRYPT with the arguments unchanged. For
    // root the capability to lock memory is dropped as well, because with it the limit would not
    // apply.
    const ToolPaths tools = writeTool("#!/bin/sh\nexec " + withoutLockedMemory + " " +
                                      QFile::encodeName(testCrypt()) + " \"$@\"\n");
    build(tools);
    QVERIFY(writeFile(path("notes.txt"), plaintext));
    // Tried once directly, without the window. If the warning does not appear even here, the limit
    // has no effect on this system and the test would prove nothing.
    if (!ToolRun::run(tools.crypt, {"-e", "pw", path("notes.txt")})
             .standardError.contains("CRYPT: warning: cannot lock memory"))
        QSKIP("memory can be locked here whatever the limit");
    // The trial run has left its result, which would bring up the replace question in the command
    // below.
    QVERIFY(QFile::remove(crypted(path("notes.txt"))));

    m_chooser->answer = path("notes.txt");
    QVERIFY(runCommand("encrypt"));
    QCOMPARE(destinationText(), "Encrypted to file: " + crypted(path("notes.txt")) + "\n");
    const QString said = m_controller->mainWindow()->statusBar()->currentMessage();
    QVERIFY2(said.startsWith(QStringLiteral("Encrypted “notes.txt” to “notes.txt.crypt”; warning: "
                                            "cannot lock memory")),
             qPrintable(said));
}

// A dropped file arrives as a URL that can carry the exact bytes, while the panel hands over a
// QString in which they are lost. That is why the same pair of files is taken from a drop and
// refused from the panel.
void FileCommandsTest::namesThatAreNotUtf8KeepTheirBytes_data()
{
    QTest::addColumn<QString>("how");    // "drop" or "panel"
    QTest::addColumn<bool>("bothNames"); // the UTF-8 name that reads the same is there too
    QTest::addColumn<bool>("taken");     // the Latin-1 file is encrypted
    QTest::newRow("dropped, beside its look-alike") << "drop" << true << true;
    QTest::newRow("chosen in the panel, alone") << "panel" << false << true;
    QTest::newRow("chosen in the panel, beside its look-alike: refused")
        << "panel" << true << false;
}

// Puts a file with a Latin-1 name into the folder, in two rows with a second file whose real name
// is what the first one looks like, and checks that the command works on the right one or on
// neither.
void FileCommandsTest::namesThatAreNotUtf8KeepTheirBytes()
{
    QFETCH(QString, how);
    QFETCH(bool, bothNames);
    QFETCH(bool, taken);

    // Latin-1 "latén", which is not UTF-8, and the UTF-8 name it reads as.
    const QByteArray folder = QFile::encodeName(m_dir->path()) + '/';
    // The byte E9 is "é" in Latin-1. In UTF-8 it would begin a sequence of three bytes, and the
    // "n" after it does not continue one.
    const QByteArray latin1 = folder + "lat\xe9n";
    // EF BF BD is the UTF-8 form of U+FFFD, the replacement character that Qt puts in place of
    // bytes it cannot decode. Both names therefore read as the same QString, though they are
    // different files.
    const QByteArray lookAlike = folder + "lat\xef\xbf\xbdn";
    const QByteArray lookAlikeContent = "the other file, which must not be taken";
    // Uses the system calls directly, because QFile takes its name as a QString and would encode
    // it again. O_EXCL makes sure that each of the two names creates a file of its own.
    const auto writeNative = [](const QByteArray& name, const QByteArray& bytes) {
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        const bool written = fd >= 0 && ::write(fd, bytes.constData(), size_t(bytes.size())) ==
                                            ssize_t(bytes.size());
        return ::close(fd) == 0 && written;
    };
    QVERIFY(writeNative(latin1, plaintext));
    if (bothNames)
        QVERIFY(writeNative(lookAlike, lookAlikeContent));
    const QString shown = QFile::decodeName(latin1);
    // Confirms the premise of the test: the decoded name holds the replacement character and no
    // longer the byte.
    QCOMPARE(shown, m_dir->path() + QStringLiteral("/lat\uFFFDn"));

    m_ended->clear();
    if (how == "drop") {
        QMimeData data;
        // Percent-encoding turns the byte into "%E9", so it passes through the URL unchanged. The
        // slashes are excluded from the encoding to keep the path a path.
        data.setUrls(
            {QUrl(QStringLiteral("file://") + QString::fromLatin1(latin1.toPercentEncoding("/")))});
        QWidget* window = m_controller->mainWindow();
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(window, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(window, &drop);
    } else {
        // All that a panel can give is the decoded name. With one matching file in the folder it
        // can still be traced; with two it names the look-alike, so the command must refuse.
        m_chooser->answer = shown;
        menuItem("encryptFileMenuItem")->trigger();
    }
    QVERIFY(waitForEnd());

    // The look-alike is never touched, nor encrypted in the other's place.
    QVERIFY(!QFile::exists(QFile::decodeName(lookAlike + ".crypt")));
    if (bothNames)
        QCOMPARE(readFile(QFile::decodeName(lookAlike)), lookAlikeContent);
    struct stat result
    {
    };
    // The result is looked for by its bytes, the Latin-1 name with ".crypt" behind it, and must
    // exist exactly when the file was taken.
    QCOMPARE(::stat((latin1 + ".crypt").constData(), &result) == 0, taken);
    if (!taken) {
        // Refused, naming the file, with nothing written.
        const QString said = m_controller->mainWindow()->statusBar()->currentMessage();
        // The refusal is told with the name as the user saw it in the panel, replacement character
        // included.
        QVERIFY2(said.startsWith(QStringLiteral("“lat\uFFFDn” was not taken")), qPrintable(said));
        QVERIFY(m_controller->messageSheets()->sheet(SheetTag::Failure)->isVisible());
        QCOMPARE(sourceText(), earlierSource);
        return;
    }
    // Shown with the byte escaped; the bytes are what CRYPT got, and decrypt back.
    QCOMPARE(destinationText(),
             "Encrypted to file: " + m_dir->path() + QStringLiteral("/lat\\xe9n.crypt\n"));
    QTemporaryDir elsewhere;
    const QString copy = elsewhere.filePath(QStringLiteral("copy.crypt"));
    QFile encrypted;
    // QFile cannot reach this name, so the file is opened by its bytes and the descriptor is
    // handed over. AutoCloseHandle makes the QFile close it.
    const int fd = ::open((latin1 + ".crypt").constData(), O_RDONLY);
    QVERIFY(fd >= 0);
    QVERIFY(encrypted.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
    // Copied to a name in plain ASCII, because the tool is called here with QString arguments.
    QVERIFY(writeFile(copy, encrypted.readAll()));
    QCOMPARE(
        ToolRun::run(testCrypt(), {"-d", passwordField()->text(), copy}, shredOnlyEnvironment())
            .exitCode,
        0);
    QCOMPARE(readFile(elsewhere.filePath(QStringLiteral("copy"))), plaintext);
}

// The single-file test above gets its bytes from the URL. Here the URL names only the folder, and
// the file's name has to come out of the walk through it with its bytes intact.
void FileCommandsTest::aFolderDroppedKeepsTheBytesOfItsNames()
{
    // A folder whose file's name is Latin-1 "café.txt", which is not UTF-8.
    const QByteArray folder = QFile::encodeName(m_dir->path()) + "/f";
    QVERIFY(::mkdir(folder.constData(), 0700) == 0);
    const QByteArray latin1 = folder + "/caf\xe9.txt";
    const int fd = ::open(latin1.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, plaintext.constData(), size_t(plaintext.size())),
             ssize_t(plaintext.size()));
    QCOMPARE(::close(fd), 0);
    // A second file with an ordinary name: with it, a file left out would show as a count of 1 and
    // not as an empty batch.
    QVERIFY(writeFile(path("f/plain.txt"), plaintext));

    m_ended->clear();
    QVERIFY(dropOntoWindow(path("f")));
    QVERIFY(waitForEnd());
    // Neither left out nor counted as done without being done.
    QCOMPARE(m_controller->mainWindow()->statusBar()->currentMessage(),
             QStringLiteral("Encrypted 2 files"));
    struct stat encrypted
    {
    };
    // The count in the status bar could be right without the work being done, so the result is
    // looked up under its exact name.
    QCOMPARE(::stat((latin1 + ".crypt").constData(), &encrypted), 0);
    // Renamed by bytes to an ordinary name, after which the tool and QFile can reach it.
    QVERIFY(::rename((latin1 + ".crypt").constData(),
                     QFile::encodeName(path("copy.crypt")).constData()) == 0);
    QCOMPARE(ToolRun::run(testCrypt(), {"-d", passwordField()->text(), path("copy.crypt")},
                          shredOnlyEnvironment())
                 .exitCode,
             0);
    QCOMPARE(readFile(path("copy")), plaintext);
}

// Encrypting files with a password the user has not seen asks for it once
// more, on every road; decrypting and a shown password do not.
void FileCommandsTest::aHiddenPasswordIsTypedAgainBeforeFilesAreEncrypted_data()
{
    // A drop is listed as a command of its own. The last column says whether the password has to
    // be typed again, which depends on the direction and on whether the field shows it, not on the
    // number of files.
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("batch");
    QTest::addColumn<bool>("asked");
    QTest::newRow("hidden, encrypt one file") << false << "encrypt" << false << true;
    QTest::newRow("hidden, encrypt a batch") << false << "encrypt" << true << true;
    QTest::newRow("hidden, drop a file to encrypt") << false << "drop" << false << true;
    QTest::newRow("hidden, decrypt one file") << false << "decrypt" << false << false;
    QTest::newRow("hidden, decrypt a batch") << false << "decrypt" << true << false;
    QTest::newRow("shown, encrypt one file") << true << "encrypt" << false << false;
    QTest::newRow("shown, encrypt a batch") << true << "encrypt" << true << false;
}

// Runs the command with the confirmer ready to answer and counts how often it was needed. The
// results must exist in each case, whether or not the question came.
void FileCommandsTest::aHiddenPasswordIsTypedAgainBeforeFilesAreEncrypted()
{
    QFETCH(bool, shown);
    QFETCH(QString, command);
    QFETCH(bool, batch);
    QFETCH(bool, asked);
    const bool decrypting = command == "decrypt";
    QStringList chosen;
    for (const QString& name : batch ? QStringList{"a.txt", "b.txt"} : QStringList{"a.txt"}) {
        if (decrypting)
            QVERIFY(writeEncrypted(path(name + ".crypt"), passwordField()->text()));
        else
            QVERIFY(writeFile(path(name), plaintext));
        chosen << path(decrypting ? name + ".crypt" : name);
    }
    if (shown) {
        auto* show = m_controller->mainWindow()->findChild<QToolButton*>("showPasswordButton");
        QVERIFY(show);
        // The button switches the field to show its text, and the echo mode is what tells whether
        // the user could have seen the password.
        show->click();
        QCOMPARE(passwordField()->echoMode(), QLineEdit::Normal);
    }
    m_chooser->answers = chosen;
    if (command == "drop") {
        m_ended->clear();
        QVERIFY(dropOntoWindow(chosen.first()));
        QVERIFY(waitForEnd());
    } else {
        QVERIFY(runCommand(command));
    }
    // Once for a whole batch, not once per file.
    QCOMPARE(m_confirmer->asked, asked ? 1 : 0);
    // Undoes the naming for a decryption: ".crypt" has six characters, so "a.txt.crypt" without
    // its last six is "a.txt".
    for (const QString& file : std::as_const(chosen))
        QVERIFY(QFileInfo::exists(decrypting ? file.chopped(6) : crypted(file)));
}

// Differing and cancelling end with different status texts. The prefix row makes sure that the
// whole password is compared, and not just as much as was typed.
void FileCommandsTest::aDifferentOrCancelledConfirmationWritesNothing_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("batch");
    QTest::addColumn<QString>("status");
    const QString differs = vornik::cipher::FileOutcomeText::passwordsDiffer();
    const QString cancelled = QStringLiteral("Cancelled: no file was encrypted");
    QTest::newRow("another password, one file") << "other" << false << differs;
    QTest::newRow("another password, a batch") << "other" << true << differs;
    QTest::newRow("a prefix of the password") << "secre" << false << differs;
    QTest::newRow("Cancel") << "cancel" << false << cancelled;
    QTest::newRow("Escape, a batch") << "escape" << true << cancelled;
    QTest::newRow("the window closes") << "close window" << false << cancelled;
}

// Leaves the confirmation to the test, looks at the dialog while it is open and gives the row's
// answer. Whatever that is, the files, the views and the Trash offer must be as if no command had
// run.
void FileCommandsTest::aDifferentOrCancelledConfirmationWritesNothing()
{
    QFETCH(QString, answer);
    QFETCH(bool, batch);
    QFETCH(QString, status);
    QStringList chosen;
    for (const QString& name : batch ? QStringList{"a.txt", "b.txt"} : QStringList{"a.txt"}) {
        QVERIFY(writeFile(path(name), plaintext));
        chosen << path(name);
    }
    const QStringList before = entriesOf(m_dir->path());
    // A known text on the clipboard, so that a copy out of the masked field would show as a
    // change.
    QApplication::clipboard()->setText(QStringLiteral("on the clipboard before"));
    // Otherwise the confirmer would type the right password as soon as the dialog appeared, and
    // the answer of the row would never be given.
    m_confirmer->answering = false;
    m_chooser->answers = chosen;
    m_ended->clear();
    menuItem("encryptFileMenuItem")->trigger();

    FileCommands* commands = m_controller->fileCommands();
    QTRY_VERIFY(commands->passwordConfirmation() && commands->passwordConfirmation()->isVisible());
    vornik::panels::PasswordConfirmation* confirmation = commands->passwordConfirmation();
    QVERIFY(QTest::qWaitForWindowExposed(confirmation));
    QCOMPARE(confirmation->windowModality(), Qt::WindowModal);
    QLineEdit* field = confirmation->field();
    QCOMPARE(field->echoMode(), QLineEdit::Password);
    QTRY_VERIFY(field->hasFocus()); // once the window system makes it active
    // Named by its label, as a screen reader reads it.
    const auto* label = confirmation->findChild<QLabel*>("confirmationLabel");
    QVERIFY(label && label->buddy() == field);
    // The label ends in a colon and may mark its shortcut letter with "&"; the accessible name has
    // neither. Apart from that the two must be the same words.
    QCOMPARE(field->accessibleName() + ':', label->text().remove('&'));
    // With nothing typed there is nothing to compare, so the button that goes ahead is still
    // disabled.
    QVERIFY(!confirmation->encryptButton()->isEnabled()); // nothing typed yet
    QVERIFY(m_ended->isEmpty());

    if (answer == "cancel") {
        QTest::mouseClick(
            confirmation->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel),
            Qt::LeftButton);
    } else if (answer == "escape") {
        QTest::keyClick(field, Qt::Key_Escape);
    } else if (answer == "close window") {
        // Cancel from the session, as when the window goes.
        m_controller->runSession()->cancel();
    } else {
        // Typed key by key, as a user does it; the answer is the row's own word and goes in with
        // Return at the end.
        QTest::keyClicks(field, answer);
        // A masked field gives nothing to the clipboard.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("on the clipboard before"));
        QTest::keyClick(field, Qt::Key_Return);
    }
    QVERIFY(waitForEnd());
    // The dialog has to be gone for good after the command, so the pointers to it and to its field
    // are not used below this line.
    QTRY_VERIFY(!commands->passwordConfirmation());

    QCOMPARE(entriesOf(m_dir->path()), before);
    QCOMPARE(m_controller->mainWindow()->statusBar()->currentMessage(), status);
    QCOMPARE(sourceText(), earlierSource);
    QCOMPARE(destinationText(), earlierDestination);
    const bool differs = status == vornik::cipher::FileOutcomeText::passwordsDiffer();
    // A password that differs is reported as a failure, with its reason. A cancel was the user's
    // own choice and gets only the status line.
    QCOMPARE(m_controller->messageSheets()->sheet(SheetTag::Failure)->isVisible(), differs);
    if (differs)
        QCOMPARE(m_controller->messageSheets()->failureReason(),
                 vornik::cipher::FileOutcomeText::passwordsDifferReason());
    QVERIFY(!commands->trashOffer()->isOffered());
}

// What was typed to confirm is overwritten where it was kept, not only let
// go; characters that another string shares are left to it.
void FileCommandsTest::theConfirmationOverwritesWhatWasTyped()
{
    // Joined at run time from two parts, so the text lies in memory of its own. A single
    // QStringLiteral would sit in the program's constant data and could not be written to.
    QString typed = QStringLiteral("typed") + QStringLiteral(" again");
    // constData() does not detach the string, so the address taken is that of the characters in
    // use.
    const QChar* where = typed.constData();
    QVERIFY(vornik::panels::PasswordConfirmation::overwrite(typed));
    // The same address shows that the old characters were overwritten in place. A fresh buffer of
    // zeros would pass the next check and leave the typed text behind in memory.
    QCOMPARE(typed.constData(), where);
    // "typed again" has 11 characters, and the length stays: 11 zero characters, not an empty
    // string.
    QCOMPARE(typed, QString(11, QChar(u'\0')));

    QString shared = QStringLiteral("typed") + QStringLiteral(" again");
    // The copy shares its characters with the original. Overwriting them in place would change
    // both strings, so the call has to refuse and report false.
    const QString other = shared;
    QVERIFY(!vornik::panels::PasswordConfirmation::overwrite(shared));
    QCOMPARE(other, QStringLiteral("typed again"));
    // The characters of a literal belong to the program and may lie in read-only memory, so this
    // is refused as well.
    QString literal = QStringLiteral("a literal");
    QVERIFY(!vornik::panels::PasswordConfirmation::overwrite(literal));

    QLineEdit field;
    field.setEchoMode(QLineEdit::Password);
    QTest::keyClicks(&field, QStringLiteral("typed again"));
    vornik::panels::PasswordConfirmation::wipe(&field);
    QVERIFY(field.text().isEmpty());
    // A line edit keeps what was typed in its undo history too, so an empty text alone would not
    // be enough.
    QVERIFY(!field.isUndoAvailable());
}

namespace {

// A home of the test's own, whose data folder holds the Trash, for as long
// as it lives.
class TemporaryHome
{
public:
    // data: the data folder (XDG_DATA_HOME), relative to the home.
    explicit TemporaryHome(const QString& data = QStringLiteral(".local/share"))
        : m_oldHome(qgetenv("HOME")), m_oldData(qgetenv("XDG_DATA_HOME"))
    {
        // Changes the environment of the whole process, so that both this program and the tools it
        // starts find the new home. Two such objects must not overlap, or the old values would be
        // put back in the wrong order.
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath(data)));
    }
    // Puts the environment back before the members go, so the folder is deleted when nothing
    // points to it any more.
    ~TemporaryHome()
    {
        qputenv("HOME", m_oldHome);
        // qgetenv() gives a null array for a variable that was not set, which is different from
        // one set to nothing. Such a variable is removed again rather than left behind empty.
        if (m_oldData.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", m_oldData);
    }
    QString filePath(const QString& name) const { return m_home.filePath(name); }

private:
    QTemporaryDir m_home;
    QByteArray m_oldHome;
    QByteArray m_oldData;
};

} // namespace

// After a verified encryption, the originals go to the Trash of the
// freedesktop.org standard (here in a home of the test's own) when the user
// asks, and only those unchanged since, beside their result.
void FileCommandsTest::theOriginalsGoToTheTrashOnlyWhenAsked()
{
    // Made first and kept to the end of the test, so that the user's real Trash is out of reach
    // for whatever happens below.
    const TemporaryHome home;
    const QString data = home.filePath(QStringLiteral(".local/share"));

    QVERIFY(QDir().mkpath(path("o/ro")));
    // "a" and "b" are to go to the Trash. The other names say what will stand in the way of
    // theirs: a later change, a missing result, a folder that is closed.
    const QStringList names{"a", "b", "changed", "result gone", "ro/e"};
    for (const QString& name : names)
        QVERIFY(writeFile(path("o/" + name), "the file " + name.toUtf8()));
    const QByteArray latin1 = QFile::encodeName(path("o/")) + "caf\xe9";
    // An empty file with a name that is not UTF-8. It is encrypted like the others, but its name
    // cannot be passed on as a QString.
    const int fd = ::open(latin1.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    QVERIFY(fd >= 0 && ::close(fd) == 0);

    m_ended->clear();
    QVERIFY(dropOntoWindow(path("o")));
    QVERIFY(waitForEnd());
    // Five named files and the one with the Latin-1 name.
    QCOMPARE(m_controller->mainWindow()->statusBar()->currentMessage(), "Encrypted 6 files");
    vornik::panels::OriginalsTrashOffer* offer = m_controller->fileCommands()->trashOffer();
    QPushButton* button = offer->button();
    QVERIFY(offer->isOffered() && button->isVisible());
    QCOMPARE(button->text(), "Move the Originals to the Trash");
    QCOMPARE(button->accessibleName(), button->text());
    // Nothing goes without the user's word.
    QTest::qWait(100);
    for (const QString& name : names)
        QVERIFY(QFileInfo::exists(path("o/") + name));
    // Not even the Trash folder has been made while the offer waits for an answer.
    QVERIFY(!QFileInfo::exists(data + "/Trash"));

    // Changed since the plan (size and time), its result gone, a folder
    // that lets nothing out.
    QVERIFY(writeFile(path("o/changed"), "changed after it was encrypted"));
    // Without its encrypted file the original is the last copy of the content, so it has to stay.
    QVERIFY(QFile::remove(crypted(path("o/result gone"))));
    const QString before = destinationText();
    // Closed after the encryption, which had to write its result into this folder. Moving a file
    // out changes the folder, so a closed one keeps its files.
    ReadOnlyFolder readOnly(path("o/ro"));
    QVERIFY(readOnly.holds());

    // Listening before the click, so that the signal cannot be missed; the test then waits for it
    // up to 10 seconds.
    QSignalSpy moved(offer, &vornik::panels::OriginalsTrashOffer::moved);
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(moved.wait(10000));

    // The exact listing: the two originals that qualified, and neither the others nor the
    // encrypted files.
    QCOMPARE(entriesOf(data + "/Trash/files"), (QStringList{"a", "b"}));
    // The standard keeps a .trashinfo file for each item, with the path it came from, which is
    // what lets a file manager put it back.
    QCOMPARE(entriesOf(data + "/Trash/info"), (QStringList{"a.trashinfo", "b.trashinfo"}));
    QCOMPARE(readFile(data + "/Trash/files/a"), QByteArray("the file a"));
    QVERIFY(readFile(data + "/Trash/info/a.trashinfo")
                .contains("Path=" + QFile::encodeName(path("o/a"))));
    for (const char* name : {"a", "b"}) {
        QVERIFY(!QFileInfo::exists(path("o/") + name));
        QVERIFY(QFileInfo::exists(crypted(path("o/") + name)));
    }
    for (const char* name : {"changed", "result gone", "ro/e"})
        QVERIFY(QFileInfo::exists(path("o/") + name));
    QCOMPARE(readFile(path("o/changed")), QByteArray("changed after it was encrypted"));
    struct stat status
    {
    };
    // Looked up by its bytes, since QFileInfo could not find it under the decoded name.
    QCOMPARE(::stat(latin1.constData(), &status), 0);
    QCOMPARE(m_controller->mainWindow()->statusBar()->currentMessage(),
             "Moved 2 of 6 originals to the Trash; the result view says why the others stay");
    // The report is added below what the view already said about the encryption; the older text
    // has to be its beginning.
    QVERIFY2(destinationText().startsWith(before), qPrintable(destinationText()));
    // Just the new part, in which each file must have a line with its own reason. The Latin-1 byte
    // is shown escaped as "\xe9".
    const QString added = destinationText().mid(before.size());
    for (const QString& line :
         {"Moved to the Trash: " + path("o/a"), "Moved to the Trash: " + path("o/b"),
          "Not moved to the Trash: " + path("o/changed") + " (it changed after it was encrypted)",
          "Not moved to the Trash: " + path("o/result gone") +
              " (its encrypted file is no longer there)",
          "Not moved to the Trash: " + path("o/ro/e") +
              " (the Trash did not take it: a read-only folder, or no Trash on its drive)",
          "Not moved to the Trash: " + path("o/") + "caf\\xe9" +
              " (its name cannot be handed to the Trash)"})
        QVERIFY2(added.contains(line + '\n'), qPrintable(added));
    // The offer holds for one answer and is withdrawn after it, also when some of the originals
    // have stayed.
    QVERIFY(!offer->isOffered() && button->isHidden());
}

// Where no Trash can be made (the data folder's place taken by a file),
// nothing moves, and nothing lands in the current folder instead.
void FileCommandsTest::withoutATrashNothingMoves()
{
    // The data folder is to lie below "taken", and the next line makes "taken" a file. No folder
    // can then be made under it, for root neither.
    const TemporaryHome home(QStringLiteral("taken/share"));
    QVERIFY(writeFile(home.filePath(QStringLiteral("taken")), "a file, not a folder"));
    QVERIFY(writeFile(path("a"), plaintext));
    m_chooser->answers = {path("a")};
    QVERIFY(runCommand("encrypt"));
    vornik::panels::OriginalsTrashOffer* offer = m_controller->fileCommands()->trashOffer();
    QCOMPARE(offer->button()->text(), "Move the Original to the Trash");
    // Listed before the move to show afterwards that nothing was put into the folder the test runs
    // in, as could happen with an empty Trash path.
    const QStringList here = QDir::current().entryList();

    QSignalSpy moved(offer, &vornik::panels::OriginalsTrashOffer::moved);
    offer->button()->click();
    QVERIFY(moved.wait(10000));
    QCOMPARE(readFile(path("a")), plaintext);
    QCOMPARE(QDir::current().entryList(), here);
    QCOMPARE(m_controller->mainWindow()->statusBar()->currentMessage(),
             "The original was not moved to the Trash: no Trash could be made in the home folder");
}

// The offer is meant for originals whose encryption has just succeeded. This goes from such a
// state through a decryption and then a batch with a failure, after both of which it must be gone.
void FileCommandsTest::nothingIsOfferedForTheTrashAfterADecryptionOrAFailure()
{
    vornik::panels::OriginalsTrashOffer* offer = m_controller->fileCommands()->trashOffer();
    QVERIFY(writeFile(path("a"), plaintext));
    QVERIFY(writeFile(path("b"), plaintext));
    m_chooser->answers = {path("a"), path("b")};
    QVERIFY(runCommand("encrypt"));
    QVERIFY(offer->isOffered());

    // The next command withdraws it, and a decryption offers nothing.
    QVERIFY(QFile::remove(path("a")));
    // The file decrypted is one that the first command made, with its original removed so that no
    // question is asked.
    m_chooser->answers = {crypted(path("a"))};
    QVERIFY(runCommand("decrypt"));
    QCOMPARE(readFile(path("a")), plaintext);
    QVERIFY(!offer->isOffered() && offer->button()->isHidden());

    // A batch with a file that fails (its result's place taken by a folder).
    QVERIFY(writeFile(path("c"), plaintext));
    // A folder with the name of the result cannot be replaced by a file, so this one encryption
    // fails while the other can succeed.
    QVERIFY(QDir().mkdir(crypted(path("c"))));
    m_chooser->answers = {path("b"), path("c")};
    m_ended->clear();
    menuItem("encryptFileMenuItem")->trigger();
    // "b.crypt" is still there from the first command, so a question about existing results may
    // come. Either that or the end of the command stops the wait.
    QTRY_VERIFY(m_controller->fileCommands()->existingResultsQuestion() || !m_ended->isEmpty());
    if (QMessageBox* question = m_controller->fileCommands()->existingResultsQuestion())
        question->findChild<QPushButton*>("replaceAllButton")->click();
    QVERIFY(waitForEnd());
    QVERIFY2(m_controller->mainWindow()->statusBar()->currentMessage().contains("failed"),
             qPrintable(m_controller->mainWindow()->statusBar()->currentMessage()));
    QVERIFY(!offer->isOffered());
    // Both originals are still in place, the one that succeeded as well as the one that failed.
    QVERIFY(QFileInfo::exists(path("b")) && QFileInfo::exists(path("c")));
}

// Makes a main() with a QApplication, which the widgets need. The class with Q_OBJECT is defined
// in this source file and not in a header, so the code that moc generates for it has to be
// included below.
QTEST_MAIN(FileCommandsTest)
#include "tst_file_commands.moc"
