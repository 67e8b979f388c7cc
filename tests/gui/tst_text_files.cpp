// File > Open Text… and Save Result As…: a text goes from a file into the
// source view and a result from the destination view into a file, byte for
// byte, through the real cipher program; what cannot be a text is refused
// before anything changes.

#include "app/ApplicationController.h"
#include "app/TextFile.h"
#include "app/TextFileCommands.h"
#include "cipher/EncryptedText.h"
#include "panels/MessageSheets.h"
#include "panels/RunSession.h"
#include "panels/TextPipeline.h"
#include "panels/ViewText.h"
#include "panels/VNByPasswordBox.h"
#include "tests/support/WindowSystem.h"

#include <memory>
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <sys/stat.h>

using vornik::app::ApplicationController;
using vornik::app::TextFile;
using vornik::cipher::ToolPaths;
using vornik::panels::plainTextOf;
using vornik::panels::SheetTag;

namespace {

// init() puts this into the source view; the tests look for it again after an undo or a refused
// file.
const QString earlierText = QStringLiteral("the earlier source text");

// UTF-8 with what a text view could alter: a no-break space, a tab, a blank
// line, a last line break, and characters outside Mac OS Roman.
const QByteArray letterBytes =
    "Liebe Anna,\n\n\tdie Gr\xc3\xbc\xc3\x9f"
    "e\xc2\xa0\xe2\x82\xac 5,\n"
    "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82 \xf0\x9f\x98\x80\n";

// Replaces what the file held, as WriteOnly truncates it. A short write counts as failure, and the
// bytes are flushed when the file object goes out of scope.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// An unreadable file and an empty one both give an empty array. The callers compare with bytes
// that are not empty, so a file that was never written fails the test.
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file's mode bits, as ls shows them.
mode_t modeOf(const QString& path)
{
    struct stat status = {};
    // The mask drops the file type: a regular file's 0100600 becomes 0600. A failed stat() gives
    // 0, which no caller expects.
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// QFileDialog hides accept() from outside callers; its Open or Save button
// does the same.
void confirm(QFileDialog* panel)
{
    // A failed check leaves this function but not the test that called it, so the callers verify
    // the pointer themselves before they come here.
    QVERIFY(panel);
    // accept() is virtual, so the call through the base class still runs the file dialog's own
    // version.
    static_cast<QDialog*>(panel)->accept();
}

} // namespace

// Each test gets a new controller and window from init(), while the home folder keeps its path for
// the whole run and is emptied in between. The tests work through the window's own actions, fields
// and panels and then look at the views and at the files on disk.
class TextFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void aTextGoesThroughFilesByteForByte();
    void aFileReadsAsItsBytesSay_data();
    void aFileReadsAsItsBytesSay();
    void whatCannotBeATextIsRefusedAndChangesNothing_data();
    void whatCannotBeATextIsRefusedAndChangesNothing();
    void aFailedSaveSaysWhyAndWritesNothing();
    void aReplacedFileIsTheOwnersAloneToo();
    void theFoldersVisitedStayOffTheDisk();
    void anAgeTextIsSuggestedAsAnAgeFile();
    void theFileListShowsItsColumnsWhole();

private:
    QString path(const QString& name) const { return m_home.filePath(name); }
    // Null if the main window has no such dialog among its descendants, so the result is checked
    // before use.
    QFileDialog* panel(const char* name) const
    {
        return m_controller->mainWindow()->findChild<QFileDialog*>(QString::fromLatin1(name));
    }
    void perform(const QString& operation);
    QString failureReason() const { return m_controller->messageSheets()->failureReason(); }

    // Declared before the controller, so that it is destroyed after it and the folder outlives
    // whatever still uses it.
    QTemporaryDir m_home;
    std::unique_ptr<ApplicationController> m_controller;
};

void TextFilesTest::initTestCase()
{
    // The panels start in the home folder: this test's own.
    QVERIFY(m_home.isValid());
    // Set before init() builds the first controller. On Unix QDir::homePath() looks at this
    // variable when it is called.
    qputenv("HOME", QFile::encodeName(m_home.path()));
}

void TextFilesTest::init()
{
    m_controller = std::make_unique<ApplicationController>(
        ToolPaths::inDirectory(QStringLiteral(VORNIK_TEST_TOOLS_DIR)));
    m_controller->applicationDidFinishLaunching();
    // The tests click buttons and open panels over this window, so it has to be up and active
    // first.
    QVERIFY(window_test::waitUntilActive(m_controller->mainWindow()));
    m_controller->encryptionByPasswordBox()->encryptionDecryptionPasswordField()->setText(
        QStringLiteral("pass word"));
    // setPlainText() also clears the undo history. A test can therefore tell from an available
    // undo step that something has touched the text since.
    m_controller->sourceTextView()->setPlainText(earlierText);
}

void TextFilesTest::cleanup()
{
    // The controller goes first, so that nothing of it is still using the folder when the files
    // are removed.
    m_controller.reset();
    QDir(m_home.path()).removeRecursively();
    // HOME and path() still name this folder for the next test, and writing a file does not create
    // the folder it lies in.
    QDir().mkpath(m_home.path());
}

// Runs an operation as a user would: picks the entry with this text in the pop-up, clicks the
// button and keeps the event loop going until the run is over. The password and the source text
// must be in place before.
void TextFilesTest::perform(const QString& operation)
{
    auto* box = m_controller->encryptionByPasswordBox();
    QComboBox* popUp = box->encryptionDecryptionPasswordPopUpButton();
    popUp->setCurrentIndex(popUp->findText(operation));
    QTest::mouseClick(box->performEncryptDecryptPasswordButton(), Qt::LeftButton);
    // This relies on the click having started the run before it returns, since a run that has not
    // begun looks the same as a finished one. A timeout marks the test as failed but returns only
    // from this function.
    QTRY_VERIFY_WITH_TIMEOUT(!m_controller->runSession()->isRunning(), 60000);
}

// Follows one letter all the way round: letter.txt is opened, encrypted and saved as
// letter.txt.crypt, which is opened again, decrypted and saved as copy.txt. The copy must hold the
// bytes the letter began with.
void TextFilesTest::aTextGoesThroughFilesByteForByte()
{
    vornik::app::TextFileCommands* commands = m_controller->textFileCommands();
    // There is no result yet; the same action is checked again once the encryption has filled the
    // destination view.
    QVERIFY(!commands->saveResultAsAction()->isEnabled());
    QCOMPARE(commands->openTextAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+O")));
    QVERIFY(writeBytes(path(QStringLiteral("letter.txt")), letterBytes));

    // Open Text…, from the home folder.
    commands->openTextAction()->trigger();
    // trigger() returns while the panel is still open, which is what lets the test find it and act
    // on it.
    QFileDialog* open = panel("openTextPanel");
    QVERIFY(open);
    // Both sides are made canonical, as the temporary folder may be reached through a symbolic
    // link.
    QCOMPARE(QDir(open->directory()).canonicalPath(), QDir(m_home.path()).canonicalPath());
    open->selectFile(path(QStringLiteral("letter.txt")));
    confirm(open);
    const QString letter = QString::fromUtf8(letterBytes);
    // Read through plainTextOf() because Qt's toPlainText() turns the letter's no-break space into
    // an ordinary one.
    QCOMPARE(plainTextOf(m_controller->sourceTextView()), letter);
    QVERIFY2(m_controller->mainWindow()->statusBar()->currentMessage().contains(
                 QStringLiteral("letter.txt")),
             qPrintable(m_controller->mainWindow()->statusBar()->currentMessage()));
    // One step back brings the earlier text.
    m_controller->sourceTextView()->undo();
    // The replacement must be a single undo step. Were it a clearing followed by an insertion, one
    // undo would leave the view empty here.
    QCOMPARE(plainTextOf(m_controller->sourceTextView()), earlierText);
    m_controller->sourceTextView()->redo();
    QCOMPARE(plainTextOf(m_controller->sourceTextView()), letter);

    // Encrypted and saved as suggested: NAME.crypt, readable by its owner alone.
    perform(QStringLiteral("Encrypt"));
    const QString encrypted = plainTextOf(m_controller->destinationTextView());
    QVERIFY2(encrypted.startsWith(QStringLiteral("Salted")), qPrintable(encrypted));
    QVERIFY(commands->saveResultAsAction()->isEnabled());
    commands->saveResultAsAction()->trigger();
    QFileDialog* save = panel("saveResultAsPanel");
    QVERIFY(save);
    // The suggestion adds .crypt to the opened file's whole name, extension included.
    // selectedFiles() gives full paths, so this checks the folder as well.
    QCOMPARE(save->selectedFiles().value(0), path(QStringLiteral("letter.txt.crypt")));
    confirm(save);
    const QString cryptPath = path(QStringLiteral("letter.txt.crypt"));
    // Also catches a line break added at the end or a byte-order mark put in front.
    QCOMPARE(bytesOf(cryptPath), encrypted.toLatin1());
    QCOMPARE(modeOf(cryptPath), mode_t(0600));

    // The text form opens as it is, and decrypts to the very bytes.
    QVERIFY(commands->openTextFile(cryptPath));
    // Opening does not decrypt: the view holds the encrypted text until the operation is run.
    QCOMPARE(plainTextOf(m_controller->sourceTextView()), encrypted);
    perform(QStringLiteral("Decrypt"));
    QCOMPARE(plainTextOf(m_controller->destinationTextView()), letter);
    // The name now comes from the file opened last: letter.txt.crypt without its .crypt.
    QCOMPARE(commands->suggestedResultName(), QStringLiteral("letter.txt"));
    commands->saveResultAsAction()->trigger();
    save = panel("saveResultAsPanel");
    QVERIFY(save);
    // letter.txt is still in the folder, and comparing its bytes would succeed even if nothing had
    // been saved. A new name shows that the save wrote them.
    save->selectFile(path(QStringLiteral("copy.txt")));
    confirm(save);
    QCOMPARE(bytesOf(path(QStringLiteral("copy.txt"))), letterBytes);
    QCOMPARE(modeOf(path(QStringLiteral("copy.txt"))), mode_t(0600));
}

void TextFilesTest::aFileReadsAsItsBytesSay_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("UTF-8") << letterBytes << QString::fromUtf8(letterBytes);
    // The mark is dropped from the text. The literal is split before the "e" because a hex escape
    // takes in every hex digit that follows, and would read \x9fe as one character.
    QTest::newRow("UTF-8 after a byte-order mark") << QByteArray("\xef\xbb\xbfGr\xc3\xbc\xc3\x9f"
                                                                 "e")
                                                   << QStringLiteral("Gr\u00fc\u00dfe");
    // 0x9f cannot begin a character in UTF-8, so these bytes are not valid there and are read as
    // Mac OS Roman, where 0x9f is ü, 0xa7 is ß and 0xdb is €.
    QTest::newRow("Mac OS Roman") << QByteArray("Gr\x9f\xa7"
                                                "e \xdb")
                                  << QStringLiteral("Gr\u00fc\u00dfe \u20ac");
    QTest::newRow("an encrypted text's text form")
        << QByteArray("Salted-V\nAgAAAAEA\n") << QStringLiteral("Salted-V\nAgAAAAEA\n");
    QTest::newRow("empty") << QByteArray() << QString();
}

void TextFilesTest::aFileReadsAsItsBytesSay()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QVERIFY(writeBytes(path(QStringLiteral("text")), bytes));
    const TextFile::Read read = TextFile::read(path(QStringLiteral("text")));
    // Tests whether there is a text, not whether it has characters: the empty file must pass here
    // and give an empty string below.
    QVERIFY2(read.text, qPrintable(read.failure));
    QCOMPARE(*read.text, text);
}

// The kind selects what the test puts at the chosen path, with "missing" putting nothing there.
// The reason is a fragment that the failure sheet's text has to contain.
void TextFilesTest::whatCannotBeATextIsRefusedAndChangesNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "missing"
                             << "could not be opened";
    QTest::newRow("folder") << "folder"
                            << "not a regular file";
    QTest::newRow("pipe") << "pipe"
                          << "not a regular file";
    QTest::newRow("too large") << "large"
                               << "too large";
    QTest::newRow("encrypted file") << "binary crypt"
                                    << "Decrypt File";
    QTest::newRow("age file") << "binary age"
                              << "Decrypt File";
    QTest::newRow("zero byte") << "zero"
                               << "not a text";
}

void TextFilesTest::whatCannotBeATextIsRefusedAndChangesNothing()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QString target = path(QStringLiteral("chosen"));
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(target));
    } else if (kind == QLatin1String("pipe")) {
        // Opening a pipe for reading normally blocks until someone writes to it, and nobody does
        // here. The refusal must therefore come without such a wait.
        QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
    } else if (kind == QLatin1String("large")) {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One byte over the limit is the smallest size to be refused. resize() sets it without the
        // test writing the content.
        QVERIFY(file.resize(TextFile::maximumBytes + 1));
    } else if (kind == QLatin1String("binary crypt")) {
        QVERIFY(writeBytes(target, QByteArray("Salted__\x01\xff\x80\x10 and more", 22)));
    } else if (kind == QLatin1String("binary age")) {
        // The header's 54 bytes are plain ASCII and four more follow, among them a zero byte,
        // hence the explicit 58. The expected reason is still the one that points to Decrypt File,
        // so the format has to be recognised before the zero byte is held against it.
        QVERIFY(writeBytes(target, QByteArray("age-encryption.org/v1\n-> scrypt c2FsdA 18\nbW\n"
                                              "--- bWFj\n\x01\xff\0\x80",
                                              58)));
    } else if (kind == QLatin1String("zero")) {
        // The length has to be given: 6 bytes, the zero and 16 more make 23. Without it the array
        // would end at the zero and the file would hold the readable "a text".
        QVERIFY(writeBytes(target, QByteArray("a text\0with a zero byte", 23)));
    }

    QStatusBar* statusBar = m_controller->mainWindow()->statusBar();
    // Stands for a message left by earlier work, which the refusal has to replace.
    statusBar->showMessage(QStringLiteral("Encrypted 3 characters"));
    QVERIFY(!m_controller->textFileCommands()->openTextFile(target));
    QCOMPARE(statusBar->currentMessage(), QStringLiteral("“chosen” was not opened"));
    // The sheet may appear after openTextFile() has returned, so it is waited for.
    QTRY_VERIFY_WITH_TIMEOUT(m_controller->messageSheets()->sheet(SheetTag::Failure)->isVisible(),
                             5000);
    QVERIFY2(failureReason().contains(QStringLiteral("chosen")), qPrintable(failureReason()));
    QVERIFY2(failureReason().contains(reason), qPrintable(failureReason()));
    QCOMPARE(plainTextOf(m_controller->sourceTextView()), earlierText);
    // The same text alone could also mean that it was replaced and put back; an empty undo history
    // rules that out, as init() left none.
    QVERIFY(!m_controller->sourceTextView()->document()->isUndoAvailable());
}

void TextFilesTest::aFailedSaveSaysWhyAndWritesNothing()
{
    // Put in by hand: saving takes what the view holds, so no cipher run is needed.
    m_controller->destinationTextView()->setPlainText(QStringLiteral("a result"));
    // The folder in this path does not exist, so no file can be created there.
    const QString target = path(QStringLiteral("no such folder/result.txt"));
    QVERIFY(!m_controller->textFileCommands()->saveResultTo(target));
    QTRY_VERIFY_WITH_TIMEOUT(m_controller->messageSheets()->sheet(SheetTag::Failure)->isVisible(),
                             5000);
    QVERIFY2(failureReason().contains(QStringLiteral("result.txt")), qPrintable(failureReason()));
    QVERIFY(!QFile::exists(target));
}

void TextFilesTest::aReplacedFileIsTheOwnersAloneToo()
{
    const QString target = path(QStringLiteral("shared.txt"));
    QVERIFY(writeBytes(target, "an older text that others could read\n"));
    // The mode becomes 0644. Writing into an existing file leaves its mode alone, so the 0600
    // expected below shows that the save sets it for a replaced file too. The old text is also
    // longer, 37 bytes against 19, so a remainder of it would be noticed.
    QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                              QFile::ReadOther));
    m_controller->destinationTextView()->setPlainText(QStringLiteral("a decrypted result\n"));
    QVERIFY(m_controller->textFileCommands()->saveResultTo(target));
    QCOMPARE(bytesOf(target), QByteArray("a decrypted result\n"));
    QCOMPARE(modeOf(target), mode_t(0600));
}

// Qt's file dialog keeps the folders it visited in its own settings file; a
// folder a text was opened from must not stay on disk after the dialog.
void TextFilesTest::theFoldersVisitedStayOffTheDisk()
{
    // An unusual name, so that finding it in the settings can only come from this visit.
    const QString folder = path(QStringLiteral("folder-name-to-forget"));
    QVERIFY(QDir().mkpath(folder));
    m_controller->textFileCommands()->openTextAction()->trigger();
    QPointer<QFileDialog> open = panel("openTextPanel");
    QVERIFY(open);
    open->setDirectory(folder);
    open->reject();
    // Qt's dialog stores its settings when it is destroyed, so the file is worth reading only
    // after the pointer has become null.
    QTRY_VERIFY(open.isNull());

    // QSettings is asked for the path, which depends on the platform and the environment.
    const QString settingsFile =
        QSettings(QSettings::UserScope, QStringLiteral("QtProject")).fileName();
    QFile stored(settingsFile);
    // If there is no such file, nothing was stored, and the test passes.
    if (stored.open(QIODevice::ReadOnly))
        QVERIFY2(!stored.readAll().contains("folder-name-to-forget"), qPrintable(settingsFile));
}

// Qt's own file dialog cut its size column ("570…tes") and its dates.
void TextFilesTest::theFileListShowsItsColumnsWhole()
{
    // One size lies below 1024 bytes and the other, 5137, above, so the size column has to fit
    // both ways of writing a size.
    QVERIFY(writeBytes(path(QStringLiteral("a.txt")), QByteArray(570, 'a')));
    QVERIFY(writeBytes(path(QStringLiteral("b.txt")), QByteArray(5 * 1024 + 17, 'b')));
    m_controller->textFileCommands()->openTextAction()->trigger();
    QPointer<QFileDialog> open = panel("openTextPanel");
    QVERIFY(open);
    // Columns get their real widths once the dialog is laid out on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(open));
    // These object names belong to the dialog Qt draws itself; a platform's native dialog has no
    // such children.
    auto* list = open->findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!list || !list->isVisibleTo(open)) {
        // The details view shows the columns; the list view has none.
        auto* details = open->findChild<QAbstractButton*>(QStringLiteral("detailModeButton"));
        QVERIFY(details);
        details->click();
        list = open->findChild<QTreeView*>(QStringLiteral("treeView"));
    }
    QVERIFY(list);
    QAbstractItemModel* model = list->model();
    // The folder's entries are read in the background.
    QTRY_VERIFY_WITH_TIMEOUT(model->rowCount(list->rootIndex()) >= 2, 5000);
    // Lets the event loop deal with changes that follow the arrival of the rows, before they are
    // walked through.
    QTest::qWait(100);
    const QHeaderView* header = list->header();
    const QFontMetrics metrics = list->fontMetrics();
    for (int row = 0; row < model->rowCount(list->rootIndex()); ++row) {
        // Starts at 1, leaving out the name column.
        for (int column = 1; column < header->count(); ++column) {
            if (header->isSectionHidden(column))
                continue;
            const QString shown = model->index(row, column, list->rootIndex()).data().toString();
            // The width must exceed the text's, not just equal it, because a cell has margins too.
            // Each try measures again, so a column that is widened late still passes.
            QTRY_VERIFY2_WITH_TIMEOUT(header->sectionSize(column) >
                                          metrics.horizontalAdvance(shown),
                                      qPrintable(QStringLiteral("%1: %2 px for %3 px")
                                                     .arg(shown)
                                                     .arg(header->sectionSize(column))
                                                     .arg(metrics.horizontalAdvance(shown))),
                                      5000);
        }
    }
    open->reject();
    // Waits until the dialog is gone, so that it no longer watches the folder when cleanup()
    // removes it.
    QTRY_VERIFY(open.isNull());
}

void TextFilesTest::anAgeTextIsSuggestedAsAnAgeFile()
{
    // An armored age text is an age file as it is: saved as NAME.age, and
    // the text decrypted from an opened NAME.age is saved as NAME.
    vornik::app::TextFileCommands* commands = m_controller->textFileCommands();
    // Opened for its name alone, from which the suggestion README.md.age is made.
    QVERIFY(commands->openTextFile(QStringLiteral(VORNIK_TEST_DATA_DIR "/age-testkit/README.md")));
    QFile vector(QStringLiteral(VORNIK_TEST_DATA_DIR "/age-testkit/armor_scrypt"));
    QVERIFY(vector.open(QIODevice::ReadOnly));
    const QByteArray content = vector.readAll();
    // The test vector begins with lines describing it, then a blank line. The armor starts right
    // after that, two bytes past the first "\n\n".
    const QString armor = QString::fromLatin1(content.mid(content.indexOf("\n\n") + 2));
    m_controller->destinationTextView()->setPlainText(armor);
    QCOMPARE(commands->suggestedResultName(), QStringLiteral("README.md.age"));

    QFile note(path(QStringLiteral("note.txt.age")));
    QVERIFY(note.open(QIODevice::WriteOnly));
    note.write(armor.toLatin1());
    // Flushes the text to disk before the next line opens the file by its name.
    note.close();
    QVERIFY(commands->openTextFile(note.fileName()));
    // The password this vector was made with, in place of the one init() typed in.
    m_controller->encryptionByPasswordBox()->encryptionDecryptionPasswordField()->setText(
        QStringLiteral("password"));
    perform(QStringLiteral("Decrypt"));
    // The armor set by hand above is still in the destination view until the decrypted text
    // replaces it, so its disappearance shows that the result has arrived.
    QTRY_VERIFY(!vornik::cipher::isEncryptedText(plainTextOf(m_controller->destinationTextView())));
    QCOMPARE(commands->suggestedResultName(), QStringLiteral("note.txt"));
}

QTEST_MAIN(TextFilesTest)
#include "tst_text_files.moc"
