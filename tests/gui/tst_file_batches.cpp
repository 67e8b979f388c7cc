// Several files, and folders, through the File menu's commands in the real
// main window, with the real CRYPT (its test build) on real files: the open
// panel replaced by a chooser that answers at once, the desktop's
// notifications by a recorder.

#include "app/ApplicationController.h"
#include "app/EncryptionFormatChoice.h"
#include "app/FileOnLaunch.h"
#include "panels/DesktopNotifier.h"
#include "panels/FileChooser.h"
#include "panels/FileCommands.h"
#include "panels/FileProgressDialog.h"
#include "panels/PendingFileBanner.h"
#include "panels/TextPipeline.h"
#include "panels/ViewText.h"
#include "panels/VNByPasswordBox.h"
#include "tests/support/PasswordConfirmer.h"
#include "tests/support/WindowSystem.h"
#include "ToolRun.h"

#include <memory>
#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

using vornik::app::ApplicationController;
using vornik::cipher::ToolPaths;
using vornik::panels::FileChooser;
using vornik::panels::FileCommands;
using vornik::panels::FileProgressDialog;
using vornik::panels::FilePurpose;

namespace {

const QString password = QStringLiteral("batch secret");

// Answers every request at once, from the event loop as the panel does.
class ScriptedChooser : public FileChooser
{
public:
    // Notes the request as "files+" for encryption and "files-" otherwise, then answers with the
    // list as it stood at the time of asking.
    void chooseFiles(FilePurpose purpose, Done done) override
    {
        asked << QStringLiteral("files") + (purpose == FilePurpose::Encrypt ? "+" : "-");
        // The capture copies the list, so a test may change files afterwards. The zero timer calls
        // done after this method has returned, which keeps the caller from being re-entered.
        QTimer::singleShot(0, qApp, [done, chosen = files] { done(chosen); });
    }
    void chooseFolder(FilePurpose purpose, Done done) override
    {
        asked << QStringLiteral("folder") + (purpose == FilePurpose::Encrypt ? "+" : "-");
        // An unset folder is answered with an empty list, not with a list holding one empty path.
        QTimer::singleShot(0, qApp, [done, chosen = folder] {
            done(chosen.isEmpty() ? QStringList() : QStringList{chosen});
        });
    }

    QStringList files;
    QString folder;
    // Requests in the order they came, across both kinds, so a test can tell which panel a command
    // opened.
    QStringList asked;
};

class RecordingNotifier : public vornik::panels::DesktopNotifier
{
public:
    void notify(const QString& summary, const QString& body,
                vornik::panels::NoticeUrgency urgency) override
    {
        const bool critical = urgency == vornik::panels::NoticeUrgency::Critical;
        // Flattens a notice into one string to compare, such as "Encryption finished: Encrypted 2
        // files". Only a critical one gets a prefix.
        notices << (critical ? QStringLiteral("critical ") : QString()) + summary +
                       QStringLiteral(": ") + body;
    }
    QStringList notices;
};

// Null means that no progress dialog is showing; one that exists but is hidden counts as none.
// Callers look it up afresh instead of keeping the pointer.
FileProgressDialog* visibleProgressDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<FileProgressDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// The suffix is appended and the old one stays: one.txt becomes one.txt.crypt.
QString crypted(const QString& path)
{
    return path + QStringLiteral(".crypt");
}

} // namespace

// Each test, and each data row, gets a fresh folder and a fresh application from init(). The usual
// course is to write files, fill m_chooser, call trigger(), then waitForEnd(), and only then look
// at the views and the disk.
class FileBatchesTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void severalFilesFromTheOpenPanel();
    void aFolderWithSubFolders();
    void aFolderInTheAgeFormat();
    void manyFilesInTheAgeFormatAreAskedAboutFirst();
    void aFailingFileDoesNotStopTheOthers();
    void aWrongPasswordLeavesTheFilesOfItsKeyUntried();
    void existingResultsAreAskedAboutOnce_data();
    void existingResultsAreAskedAboutOnce();
    void cancelInTheMiddleKeepsWhatIsDone();
    void theCountChangesAtMostTenTimesASecond();
    void aFolderNamedAloneIsEncryptedAsABatch();
    void aLongBatchIsAnnouncedWhenTheWindowIsNotActive_data();
    void aLongBatchIsAnnouncedWhenTheWindowIsNotActive();

private:
    QString path(const QString& name) const { return m_dir->filePath(name); }
    void write(const QString& name, const QByteArray& content);
    QString sourceText() const
    {
        return vornik::panels::plainTextOf(m_controller->sourceTextView());
    }
    QString destinationText() const
    {
        return vornik::panels::plainTextOf(m_controller->destinationTextView());
    }
    QString statusLine() const { return m_controller->mainWindow()->statusBar()->currentMessage(); }
    FileCommands* commands() const { return m_controller->fileCommands(); }
    void trigger(const char* menuItem);
    // The spy is checked first because the command may have ended already, and wait() would then
    // sit out the minute for a signal that has passed. False means the minute ran out.
    bool waitForEnd() { return !m_ended->isEmpty() || m_ended->wait(60000); }
    // What the window shows, for a command that did not end.
    QString whatIsUp() const;
    // Content in each file's own words, so a mix-up shows.
    static QByteArray contentOf(const QString& name) { return "the file " + name.toUtf8() + "\n"; }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ApplicationController> m_controller;
    // This pointer and the next are borrowed: init() hands both objects over to the file commands,
    // so they are good only as long as m_controller lives.
    ScriptedChooser* m_chooser = nullptr;
    RecordingNotifier* m_notifier = nullptr;
    std::unique_ptr<QSignalSpy> m_ended;
    // Types the password again whenever an encryption asks for it.
    std::unique_ptr<PasswordConfirmer> m_confirmer;
};

void FileBatchesTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_controller = std::make_unique<ApplicationController>(
        ToolPaths::inDirectory(QStringLiteral(VORNIK_TEST_TOOLS_DIR)));
    auto chooser = std::make_unique<ScriptedChooser>();
    // The plain pointer is taken before the move, which leaves the unique_ptr empty.
    m_chooser = chooser.get();
    commands()->setFileChooser(std::move(chooser));
    auto notifier = std::make_unique<RecordingNotifier>();
    m_notifier = notifier.get();
    commands()->setDesktopNotifier(std::move(notifier));
    m_ended = std::make_unique<QSignalSpy>(commands(), &FileCommands::commandEnded);
    // The field is read when the confirmer asks, not here, so a test that changes the password
    // still confirms the right one.
    m_confirmer = std::make_unique<PasswordConfirmer>([this] {
        return m_controller->encryptionByPasswordBox()->encryptionDecryptionPasswordField()->text();
    });
    m_controller->applicationDidFinishLaunching();
    // The rows about notices depend on whether this window is active, so every test starts from a
    // window known to be so.
    QVERIFY(window_test::waitUntilActive(m_controller->mainWindow()));
    m_controller->encryptionByPasswordBox()->encryptionDecryptionPasswordField()->setText(password);
}

void FileBatchesTest::cleanup()
{
    QVERIFY(!visibleProgressDialog());
    // The spy and the confirmer go before the controller, whose objects they watch and read. The
    // folder goes last, after everything that may still use its files.
    m_ended.reset();
    m_confirmer.reset();
    m_controller.reset();
    m_dir.reset();
}

// Gives the status line, the class and object name of each visible top-level widget, and the three
// labels of a progress dialog. A question nobody answered therefore shows up in the failure
// message.
QString FileBatchesTest::whatIsUp() const
{
    QStringList shown{QStringLiteral("status: ") + statusLine()};
    for (const QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible())
            shown << QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ') +
                         widget->objectName();
    }
    if (const FileProgressDialog* dialog = visibleProgressDialog())
        shown << dialog->fileLabel()->text() << dialog->countLabel()->text()
              << dialog->statusLabel()->text();
    return shown.join(QStringLiteral("; "));
}

void FileBatchesTest::write(const QString& name, const QByteArray& content)
{
    // Opening a file for writing does not make its folders, so a name such as "a/b/deep.txt" needs
    // them first. QVERIFY leaves just this helper when it fails; the test is marked failed but
    // runs on.
    QVERIFY(QDir().mkpath(QFileInfo(path(name)).absolutePath()));
    QVERIFY(writeFile(path(name), content));
}

void FileBatchesTest::trigger(const char* menuItem)
{
    // Without this, the end of an earlier command would satisfy waitForEnd() at once. Call
    // trigger() before each wait.
    m_ended->clear();
    QAction* item = m_controller->mainWindow()->findChild<QAction*>(QLatin1String(menuItem));
    // A disabled action ignores trigger(), which would otherwise show up only as a wait that runs
    // out.
    QVERIFY(item && item->isEnabled());
    item->trigger();
}

void FileBatchesTest::severalFilesFromTheOpenPanel()
{
    // A name with a space and one with a letter outside ASCII have to survive the way to the tool
    // and back.
    const QStringList names{"one.txt", "two words.txt", QString::fromUtf8("dr\xc3\xa9i")};
    QStringList chosen;
    for (const QString& name : names) {
        write(name, contentOf(name));
        chosen << path(name);
    }
    // The content is plain text, so the skip expected below can come from the name alone.
    write("old.crypt", "not looked at");
    m_chooser->files = chosen + QStringList{path("old.crypt")};

    trigger("encryptFileMenuItem");
    QVERIFY2(waitForEnd(), qPrintable(whatIsUp()));
    QCOMPARE(m_chooser->asked, QStringList{"files+"});
    QCOMPARE(statusLine(), "Encrypted 3 files, 1 skipped");
    // The heading counts the three files to encrypt, while the list under it has all four chosen
    // paths, the skipped one included.
    QCOMPARE(sourceText(), "Encrypting 3 files from:\n" + m_chooser->files.join('\n') + '\n');
    QCOMPARE(destinationText(), "Encrypted 3 files, 1 skipped\nSkipped: 1 already encrypted\n");

    // The open panel of Decrypt File… takes them back, each on its own.
    m_chooser->files.clear();
    for (const QString& file : chosen) {
        // With the originals moved away, the files compared at the end can only come from the
        // decryption.
        QVERIFY(QFile::rename(file, file + ".original"));
        m_chooser->files << crypted(file);
    }
    trigger("decryptFileMenuItem");
    QVERIFY2(waitForEnd(), qPrintable(whatIsUp()));
    QCOMPARE(statusLine(), "Decrypted 3 files");
    for (const QString& name : names)
        QCOMPARE(readFile(path(name)), contentOf(name));
}

void FileBatchesTest::aFolderWithSubFolders()
{
    // The names cover the top level, nested folders, a hidden file and a folder chain that holds
    // nothing but one file.
    const QStringList names{"top.txt", "a/inner.txt", "a/b/deep.txt", "a/b/.hidden", "c/d/e/f"};
    for (const QString& name : names)
        write("tree/" + name, contentOf(name));
    write("tree/a/kept.crypt", "already encrypted");
    // The link points to a file that is encrypted in its own right, so following it would show as
    // a second result, link.crypt.
    QVERIFY(QFile::link(path("tree/top.txt"), path("tree/a/link")));
    m_chooser->folder = path("tree");

    trigger("encryptFolderMenuItem");
    QVERIFY2(waitForEnd(), qPrintable(whatIsUp()));
    QCOMPARE(m_chooser->asked, QStringList{"folder+"});
    // Seven entries are found: the five names are encrypted, and kept.crypt and the link are
    // skipped.
    QCOMPARE(statusLine(), "Encrypted 5 files, 2 skipped");
    QCOMPARE(destinationText(), "Encrypted 5 files, 2 skipped\n"
                                "Skipped: 1 already encrypted, 1 symbolic link\n");
    QVERIFY(!QFile::exists(path("tree/a/link.crypt")));
    QCOMPARE(readFile(path("tree/a/kept.crypt")), QByteArray("already encrypted"));

    // Without the originals, Decrypt Folder… brings every one of them back
    // and leaves the one it cannot read (not encrypted at all) as it was.
    for (const QString& name : names)
        QVERIFY(QFile::remove(path("tree/" + name)));
    trigger("decryptFolderMenuItem");
    QVERIFY2(waitForEnd(), qPrintable(whatIsUp()));
    QCOMPARE(m_chooser->asked, (QStringList{"folder+", "folder-"}));
    for (const QString& name : names)
        QCOMPARE(readFile(path("tree/" + name)), contentOf(name));
    QVERIFY(!QFile::exists(path("tree/a/kept")));
    // Six names end in .crypt: the five results and kept.crypt, which fails. The link, whose
    // target is gone by now, is the one skipped.
    QCOMPARE(statusLine(), "Decrypted 5 of 6 files, 1 failed, 1 skipped");
    // The comparison stops at the opening bracket and leaves the wording of the reason open.
    QVERIFY2(destinationText().contains("Not decrypted, file not written: " + path("tree/a/kept") +
                                        " ("),
             qPrintable(destinationText()));
}

void FileBatchesTest::aFolderInTheAgeFormat()
{
    // The plan (CRYPT --plan) names NAME.age, the run writes it; decrypting
    // needs no choice.
    m_controller->encryptionFormatChoice()->choose(vornik::cipher::EncryptionFormat::Age);
    const QStringList names{"1", "2", "sub/3"};
    for (const QString& name : names)
        write("folder/" + name, contentOf(name));
    // This one name collides with the result of "2", so that the question about existing results
    // comes up in this format too.
    write("folder/2.age", "an older result");
    m_chooser->folder = path("folder");
    trigger("encryptFolderMenuItem");
    // The question appears some time after the trigger, and its pointer may be null until then, so
    // both are polled.
    QTRY_VERIFY_WITH_TIMEOUT(commands()->existingResultsQuestion() &&
                                 commands()->existingResultsQuestion()->isVisible(),
                             10000);
    // The results to be written are 1.age, 2.age and sub/3.age, of which just 2.age is there.
    QCOMPARE(commands()->existingResultsQuestion()->text(),
             "1 of the 3 files to be written exists already.");
    QTest::mouseClick(
        commands()->existingResultsQuestion()->findChild<QPushButton*>("replaceAllButton"),
        Qt::LeftButton);
    QVERIFY2(waitForEnd(), qPrintable(whatIsUp()));
    // The older 2.age is named as encrypted: it is left out, and replaced.
    QCOMPARE(statusLine(), "Encrypted 3 files, 1 skipped");
    for (const QString& name : names) {
        // The first line of an age file names its format. The older 2.age lacks it, so this also
        // proves the replacement.
        QVERIFY(readFile(path("folder/" + name + ".age")).startsWith("age-encryption.org/v1\n"));
        QVERIFY(QFile::remove(path("folder/" + name)));
    }
    trigger("decryptFolderMenuItem");
    QVERIFY2(waitForEnd(), qPrintable(whatIsUp()));
    // The format choice still stands at age, and the files are recognised all the same.
    QCOMPARE(statusLine(), "Decrypted 3 files");
    for (const QString& name : names)
        QCOMPARE(readFile(path("folder/" + name)), contentOf(name));
}

void FileBatchesTest::manyFilesInTheAgeFormatAreAskedAboutFirst()
{
    // Eleven files: one scrypt run each, so the window says so first.
    m_controller->encryptionFormatChoice()->choose(vornik::cipher::EncryptionFormat::Age);
    QStringList names;
    for (int i = 1; i <= 11; ++i) {
        names << QString::number(i);
        write("many/" + names.last(), contentOf(names.last()));
    }
    m_chooser->folder = path("many");
    // The first round declines and the second accepts. Declining writes nothing, so the second
    // round meets the same eleven files and has to ask again.
    for (const bool goOn : {false, true}) {
        trigger("encryptFolderMenuItem");
        QTRY_VERIFY_WITH_TIMEOUT(
            commands()->ageCostQuestion() && commands()->ageCostQuestion()->isVisible(), 10000);
        // Fetched anew in each round, as the question of the last round may be gone.
        QMessageBox* question = commands()->ageCostQuestion();
        QVERIFY(QTest::qWaitForWindowExposed(question));
        QCOMPARE(question->text(),
                 "Encrypting 11 files in the age format takes about 6 seconds more.");
        // The command stays open while the question does; ending early would let waitForEnd()
        // return before the answer took effect.
        QVERIFY(m_ended->isEmpty());
        if (goOn)
            QTest::mouseClick(question->findChild<QPushButton*>("encryptAllButton"),
                              Qt::LeftButton);
        else
            QTest::keyClick(question, Qt::Key_Escape);
        QVERIFY2(waitForEnd(), qPrintable(whatIsUp()));
        // After Escape not one .age file may exist; after Encrypt All each of the eleven must.
        for (const QString& name : names)
            QCOMPARE(QFile::exists(path("many/" + name + ".age")), goOn);
    }
    QCOMPARE(statusLine(), "Encrypted 11 files");
}

void FileBatchesTest::aFailingFileDoesNotStopTheOthers()
{
    QStringList chosen;
    for (const char* name : {"a", "b", "c"}) {
        write(name, contentOf(name));
        chosen << path(name);
    }
    m_chooser->files = chosen;
    trigger("encryptFileMenuItem");
    QVERIFY2(waitForEnd(), qPrintable(whatIsUp()));
    QCOMPARE(statusLine(), "Encrypted 3 files");

    // The second one damaged in its last byte.
    QByteArray damaged = readFile(crypted(path("b")));
    // Flipping the lowest bit is sure to change the byte, and the length stays the same, so the
    // file is damaged in content and not cut short.
    damaged[damaged.size() - 1] = char(damaged.back() ^ 1);
    QVERIFY(writeFile(crypted(path("b")), damaged));
    // Without the originals, finding "a" and "c" again proves that they were decrypted, and a
    // missing "b" that nothing was written for it.
    for (const QString& file : chosen)
        QVERIFY(QFile::remove(file));
    m_chooser->files.clear();
    for (const QString& file : chosen)
        m_chooser->files << crypted(file);

    trigger("decryptFileMenuItem");
    QVERIFY2(waitForEnd(), qPrintable(whatIsUp()));
    QCOMPARE(readFile(path("a")), contentOf("a"));
    QCOMPARE(readFile(path("c")), contentOf("c"));
    QVERIFY(!QFile::exists(path("b")));
    // The file "c" is still tried here, although one run encrypted all three: "a" had already
    // opened with this password. Compare aWrongPasswordLeavesTheFilesOfItsKeyUntried(), where the
    // very first file fails.
    QCOMPARE(statusLine(), "Decrypted 2 of 3 files, 1 failed");
    QCOMPARE(destinationText(), "Decrypted 2 of 3 files, 1 failed\n"
                                "Not decrypted, file not written: " +
                                    path("b") +
                                    " (the password is wrong, or the file is damaged)\n");
}

void FileBatchesTest::aWrongPasswordLeavesTheFilesOfItsKeyUntried()
{
    for (const char* name : {"f/a", "f/b", "f/c"})
        write(name, contentOf(name));
    m_chooser->folder = path("f");
    trigger("encryptFolderMenuItem");
    QVERIFY2(waitForEnd(), qPrintable(whatIsUp()));
    QCOMPARE(statusLine(), "Encrypted 3 files");
    for (const char* name : {"f/a", "f/b", "f/c"})
        QVERIFY(QFile::remove(path(name)));
    // Taken once the originals are gone, so any file the failed run leaves behind, partial or
    // whole, changes the listing.
    const QStringList before = entriesOf(path("f"));

    // One run encrypted them, so they share its key: once the password
    // fails for one, the others are not tried, and the report says why.
    m_controller->encryptionByPasswordBox()->encryptionDecryptionPasswordField()->setText(
        QStringLiteral("not the password"));
    trigger("decryptFolderMenuItem");
    QVERIFY2(waitForEnd(), qPrintable(whatIsUp()));
    // The numbers add up to the batch: none decrypted, f/a failed, f/b and f/c not tried. Only the
    // file that was tried is named in the report.
    QCOMPARE(statusLine(), "Decrypted 0 of 3 files, 1 failed, 2 not tried");
    QCOMPARE(destinationText(),
             "Decrypted 0 of 3 files, 1 failed, 2 not tried\n"
             "Not decrypted, file not written: " +
                 path("f/a") +
                 " (the password is wrong, or the file is damaged)\n"
                 "2 files were not tried: the password was wrong for a file encrypted with the "
                 "same key\n");
    QCOMPARE(entriesOf(path("f")), before);
}

void FileBatchesTest::existingResultsAreAskedAboutOnce_data()
{
    // The answers "return" and "escape" are sent as keys to the question; the others click a
    // button.
    QTest::addColumn<QString>("answer"); // a button, or a key
    // This column tells whether the batch goes on after the answer, the next whether the two older
    // results are overwritten. Cancelling makes both false.
    QTest::addColumn<bool>("runs");
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<QString>("status");
    // The two older results are skipped by their name in any case.
    QTest::newRow("Skip Existing") << "skip" << true << false << "Encrypted 3 files, 4 skipped";
    // Skipping leaves 1, 3 and 5 to encrypt. The sources 2 and 4 join the two older results, which
    // makes four skipped.
    QTest::newRow("Return: the default skips")
        << "return" << true << false << "Encrypted 3 files, 4 skipped";
    // Replacing encrypts all five sources, so just the two older results count as skipped.
    QTest::newRow("Replace All") << "replace" << true << true << "Encrypted 5 files, 2 skipped";
    QTest::newRow("Cancel") << "cancel" << false << false << "Cancelled: no file was encrypted";
    QTest::newRow("Escape cancels")
        << "escape" << false << false << "Cancelled: no file was encrypted";
}

void FileBatchesTest::existingResultsAreAskedAboutOnce()
{
    QFETCH(QString, answer);
    QFETCH(bool, runs);
    QFETCH(bool, replaced);
    QFETCH(QString, status);
    const QStringList names{"1", "2", "3", "4", "5"};
    for (const QString& name : names)
        write("d/" + name, contentOf(name));
    const QByteArray older = "an older result";
    write("d/2.crypt", older);
    write("d/4.crypt", older);
    m_chooser->folder = path("d");
    // Kept to show at the end that a cancelled command leaves the destination view alone.
    const QString before = destinationText();

    trigger("encryptFolderMenuItem");
    QTRY_VERIFY_WITH_TIMEOUT(commands()->existingResultsQuestion() &&
                                 commands()->existingResultsQuestion()->isVisible(),
                             10000);
    QMessageBox* question = commands()->existingResultsQuestion();
    // A click before the window system shows it goes nowhere.
    QVERIFY(QTest::qWaitForWindowExposed(question));
    // Five sources make five results to write, of which 2.crypt and 4.crypt exist. The older
    // results are not counted as sources.
    QCOMPARE(question->text(), "2 of the 5 files to be written exist already.");
    // Full paths, one to a line, with no line break after the last.
    QCOMPARE(question->detailedText(), path("d/2.crypt") + '\n' + path("d/4.crypt"));
    QCOMPARE(question->windowModality(), Qt::WindowModal);
    auto* skip = question->findChild<QPushButton*>("skipExistingButton");
    auto* replace = question->findChild<QPushButton*>("replaceAllButton");
    QVERIFY(skip && replace);
    // Return must take the answer that destroys nothing.
    QCOMPARE(question->defaultButton(), skip);
    // Nothing may have ended before the user has answered.
    QVERIFY(m_ended->isEmpty());

    if (answer == "skip")
        QTest::mouseClick(skip, Qt::LeftButton);
    else if (answer == "replace")
        QTest::mouseClick(replace, Qt::LeftButton);
    else if (answer == "cancel")
        QTest::mouseClick(question->button(QMessageBox::Cancel), Qt::LeftButton);
    else
        QTest::keyClick(question, answer == "return" ? Qt::Key_Return : Qt::Key_Escape);
    QVERIFY2(waitForEnd(), qPrintable(whatIsUp()));

    for (const QString& name : names) {
        const QString result = path("d/" + name + ".crypt");
        // Only these two had an older result. When they are not replaced they must hold the older
        // bytes exactly, whether the batch ran or was cancelled.
        const bool old = name == "2" || name == "4";
        if (old && !replaced)
            QCOMPARE(readFile(result), older);
        else
            QCOMPARE(QFileInfo::exists(result) && readFile(result) != older, runs);
    }
    QCOMPARE(statusLine(), status);
    if (!runs)
        QCOMPARE(destinationText(), before);
    // The password was confirmed once, before the question.
    QCOMPARE(m_confirmer->asked, 1);
}

void FileBatchesTest::cancelInTheMiddleKeepsWhatIsDone()
{
    // Without a delay the dialog comes up at once, so the presser below has something to click.
    commands()->setProgressDialogDelay(std::chrono::milliseconds(0));
    for (const char* name : {"a", "b", "d", "e"})
        write(QStringLiteral("big/") + name, contentOf(name));
    // The third file lasts: a sparse GiB, which takes no room to hold.
    QFile large(path("big/c"));
    // The shift gives 1073741824 bytes, the "1.0 GiB" looked for below. The other files have a few
    // bytes each and add nothing visible to the total.
    QVERIFY(large.open(QIODevice::WriteOnly) && large.resize(qint64(1) << 30));
    large.close();
    m_chooser->folder = path("big");

    // Copied at the moment of the click, since the dialog may be gone once the command has ended.
    QString countShown;
    QString fileShown;
    QString bytesShown;
    QString described;
    // An impossible value: if the presser found no chance to click, the comparison with the real
    // maximum fails.
    int barMaximum = -1;
    QTimer presser;
    presser.setInterval(1);
    // Looks every millisecond until the dialog is exposed and stands at the third file. With a and
    // b done and c running, the click lands in the middle of the batch.
    connect(&presser, &QTimer::timeout, this, [&] {
        FileProgressDialog* dialog = visibleProgressDialog();
        // Clicked once the window system shows it, or the click goes nowhere.
        if (!dialog || !dialog->windowHandle() || !dialog->windowHandle()->isExposed() ||
            !dialog->countLabel()->isVisible() || dialog->countLabel()->text() != "3 of 5")
            return;
        countShown = dialog->countLabel()->text();
        fileShown = dialog->fileLabel()->text();
        bytesShown = dialog->statusLabel()->text();
        described = QAccessible::queryAccessibleInterface(dialog)->text(QAccessible::Description);
        barMaximum = dialog->progressBar()->maximum();
        // Stopped before the click, so that an event loop run by the click cannot bring a second
        // one.
        presser.stop();
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    });
    // Started ahead of the command; its ticks come while waitForEnd() runs the event loop.
    presser.start();
    trigger("encryptFolderMenuItem");
    QVERIFY2(waitForEnd(), qPrintable(whatIsUp()));
    QCOMPARE(countShown, "3 of 5");
    QCOMPARE(fileShown, QStringLiteral("Encrypting “c”…"));
    // A screen reader hears the file line and the place, not the first words it had.
    QCOMPARE(described, QStringLiteral("Encrypting “c”… 3 of 5"));
    // Past the first file the bar counts the batch's bytes.
    QCOMPARE(barMaximum, FileProgressDialog::barMaximum);
    // Only the end is compared, as the amount done at the moment of the click differs from run to
    // run.
    QVERIFY2(bytesShown.endsWith(QStringLiteral(" of 1.0 GiB")), qPrintable(bytesShown));

    // The two done stay and decrypt; the current one and the rest left nothing.
    QCOMPARE(entriesOf(path("big")), (QStringList{"a", "a.crypt", "b", "b.crypt", "c", "d", "e"}));
    QCOMPARE(statusLine(), "Cancelled: 2 of 5 files encrypted");
    // The three left untouched are c, which was interrupted, and d and e, which had not begun.
    QCOMPARE(destinationText(),
             "Cancelled: 2 of 5 files encrypted\nLeft untouched by Cancel: 3 files\n");
    QVERIFY(QFile::remove(path("big/a")));
    // The tool itself decrypts the result, outside the window, to show that a file finished before
    // the cancel is complete. The original was removed first, so its content has to come from
    // there.
    QCOMPARE(
        ToolRun::run(testCrypt(), {"-d", password, path("big/a.crypt")}, shredOnlyEnvironment())
            .exitCode,
        0);
    QCOMPARE(readFile(path("big/a")), contentOf("a"));
}

void FileBatchesTest::theCountChangesAtMostTenTimesASecond()
{
    // Files that go by faster than anyone reads: the label keeps its pace,
    // and shows the latest in the end.
    FileProgressDialog dialog(QStringLiteral("Encrypting 400 files…"), m_controller->mainWindow());
    dialog.show();
    QStringList shown;
    QElapsedTimer clock;
    clock.start();
    for (int place = 1; place <= 400; ++place) {
        // Sets the file line and the place on every pass, far more often than the count label may
        // change.
        dialog.setCurrentFile(QStringLiteral("Encrypting “%1”…").arg(place), place, 400);
        // Notes a text only when it differs from the last, so the size of the list is the number
        // of changes seen.
        if (shown.isEmpty() || shown.last() != dialog.countLabel()->text())
            shown << dialog.countLabel()->text();
        // Lets the event loop run, as an update held back by the dialog needs it to get through.
        QTest::qWait(1);
    }
    // The last place may still be held back when the loop ends, so it is waited for.
    QTRY_COMPARE(dialog.countLabel()->text(), QStringLiteral("400 of 400"));
    QCOMPARE(dialog.fileLabel()->text(), QStringLiteral("Encrypting “400”…"));
    const qint64 lasted = clock.elapsed();
    // A label stuck at its first text would pass the upper limit below, so some movement is
    // required too.
    QVERIFY2(shown.size() >= 2, qPrintable(shown.join(u',')));
    // One change for each full interval, plus two for the first text and the unfinished interval
    // at the end. With an interval of 100 ms, a run of 950 ms would allow 9 + 2 = 11.
    QVERIFY2(shown.size() <= lasted / FileProgressDialog::countInterval.count() + 2,
             qPrintable(QStringLiteral("%1 changes in %2 ms").arg(shown.size()).arg(lasted)));
}

void FileBatchesTest::aFolderNamedAloneIsEncryptedAsABatch()
{
    // vornik FOLDER: the strip offers the folder's files, not FOLDER.crypt.
    write("folder/a.txt", contentOf("a"));
    write("folder/inner/b.txt", contentOf("b"));
    // Connected before the folder is offered, so that the signal cannot be missed.
    QSignalSpy offered(m_controller->fileOnLaunch(), &vornik::app::FileOnLaunch::offered);
    m_controller->offerFile(path("folder"));
    QVERIFY(offered.wait(10000));
    vornik::panels::PendingFileBanner* strip = m_controller->pendingFileBanner();
    QVERIFY2(strip->messageLabel()->text().startsWith(
                 QStringLiteral("2 files from what was given will be encrypted")),
             qPrintable(strip->messageLabel()->text()));
    // The strip's button does not go through trigger(), so the spy is emptied by hand.
    m_ended->clear();
    strip->confirmButton()->click();
    QVERIFY2(waitForEnd(), qPrintable(whatIsUp()));
    QCOMPARE(statusLine(), QStringLiteral("Encrypted 2 files"));
    // The listing shows one level, so the result inside "inner" is checked by itself.
    QCOMPARE(entriesOf(path("folder")), (QStringList{"a.txt", "a.txt.crypt", "inner"}));
    QVERIFY(QFileInfo::exists(path("folder/inner/b.txt.crypt")));
    QVERIFY(!QFileInfo::exists(path("folder.crypt")));
}

void FileBatchesTest::aLongBatchIsAnnouncedWhenTheWindowIsNotActive_data()
{
    QTest::addColumn<bool>("elsewhere");
    QTest::addColumn<QString>("command");
    // The dash also steers the preparation: a .crypt name without one is made by a real
    // encryption, while a name with one just gets plain text.
    QTest::addColumn<QStringList>("names"); // "-" in a name: not encrypted, fails to decrypt
    QTest::addColumn<QStringList>("notices");
    QTest::newRow("window active")
        << false << "encryptFileMenuItem" << QStringList{"x", "y"} << QStringList{};
    QTest::newRow("another window active") << true << "encryptFileMenuItem" << QStringList{"x", "y"}
                                           << QStringList{"Encryption finished: Encrypted 2 files"};
    // The "@" is replaced by the status line after the run, as the text for a single file names
    // that file.
    QTest::newRow("one file, as a batch") << true << "encryptFileMenuItem" << QStringList{"x"}
                                          << QStringList{"Encryption finished: @"};
    // One good and one bad file: a single failure is enough to make the whole notice critical.
    QTest::newRow("a batch with a failure stays until seen")
        << true << "decryptFileMenuItem" << QStringList{"x.crypt", "-y.crypt"}
        << QStringList{"critical Decryption finished with failures: Decrypted 1 of 2 files, "
                       "1 failed"};
    QTest::newRow("one file that fails")
        << true << "decryptFileMenuItem" << QStringList{"-y.crypt"}
        << QStringList{"critical Decryption finished with failures: @"};
}

void FileBatchesTest::aLongBatchIsAnnouncedWhenTheWindowIsNotActive()
{
    QFETCH(bool, elsewhere);
    QFETCH(QString, command);
    QFETCH(QStringList, names);
    QFETCH(QStringList, notices);
    // Every run counts as long here.
    commands()->setNotificationThreshold(std::chrono::milliseconds(0));
    QStringList chosen;
    for (const QString& name : names) {
        const bool good = !name.startsWith(QLatin1Char('-'));
        if (good && name.endsWith(QLatin1String(".crypt"))) {
            // Cuts off the six characters of ".crypt", so x.crypt is prepared from a file named x.
            const QString plain = name.chopped(6);
            write(plain, contentOf(plain));
            m_chooser->files = QStringList{path(plain)};
            trigger("encryptFileMenuItem");
            QVERIFY2(waitForEnd(), qPrintable(whatIsUp()));
            // Removed so that the decryption under test writes it anew and has no existing result
            // to ask about.
            QVERIFY(QFile::remove(path(plain)));
        } else {
            write(name, contentOf(name));
        }
        chosen << path(name);
    }
    // With a threshold of zero the preparing encryptions count as long too, so whatever they may
    // have announced is dropped.
    m_notifier->notices.clear();
    // Set after the loop, which uses the same list for its own encryptions.
    m_chooser->files = chosen;
    // Shown, the password is not asked for again: no dialog brings the user
    // back to the window during the run.
    auto* show = m_controller->mainWindow()->findChild<QAbstractButton*>("showPasswordButton");
    QVERIFY(show);
    show->click();
    // Lives to the end of the test, so the main window does not become active again in the middle
    // of the run.
    QWidget other;
    if (elsewhere) {
        other.show();
        other.activateWindow();
        // Activation comes from the window system with a delay; starting the command sooner could
        // find the main window still active.
        QVERIFY(window_test::waitUntilActive(&other));
    }
    trigger(command.toLatin1().constData());
    QVERIFY2(waitForEnd(), qPrintable(whatIsUp()));
    // One file's line names it: the notice says what the status bar says.
    notices.replaceInStrings(QStringLiteral("@"), statusLine());
    // Compares the whole list, so a second notice, or one sent while the window is active, fails
    // as well.
    QCOMPARE(m_notifier->notices, notices);
}

// Creates a full QApplication, which the widgets here need.
QTEST_MAIN(FileBatchesTest)
#include "tst_file_batches.moc"
