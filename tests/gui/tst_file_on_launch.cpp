// vornik FILE: the window opens ready for the file, and the file commands
// take it once the user confirms, with the real CRYPT (its test build) on
// real files.

#include "app/ApplicationController.h"
#include "app/FileOnLaunch.h"
#include "panels/FileCommands.h"
#include "panels/MessageSheets.h"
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
#include <memory>
#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <sys/stat.h>

using vornik::app::ApplicationController;
using vornik::cipher::CipherDirection;
using vornik::cipher::ToolPaths;
using vornik::panels::FileCommands;
using vornik::panels::PendingFileBanner;
using vornik::panels::SheetTag;

namespace {

// Also serves as the content of files named .crypt in the offer test, which checks wording only
// and never decrypts them.
const QByteArray plaintext = "Dear diary,\nnothing happened today.\n";
// Holds a space on purpose of coverage: it goes to the tool as one argument of a list, so no shell
// splits it into two words.
const QString password = QStringLiteral("secret words");

} // namespace

class FileOnLaunchTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup around each test function, and for a data-driven test around
    // each row, so no row sees the files or the typed password of the row before.
    void init();
    void cleanup();

    void theWindowSaysWhichFileAndWhatWillHappen_data();
    void theWindowSaysWhichFileAndWhatWillHappen();
    void returnInThePasswordFieldRunsTheFileCommand();
    void theButtonRunsItToo();
    void anEmptyPasswordGetsTheSheetAndTheOfferStays();
    void anExistingResultIsAskedAboutFirst();
    void aMissingFileIsNamedAndNothingRuns();
    void withoutCryptNothingIsOffered();
    void dismissedReturnEncryptsTheTextAgain();
    void theStripFitsASmallScreenWithoutScrolling();
    void theProgramOffersTheFileItIsGiven();
    void severalFilesAreOfferedAsOneBatch();
    void theProgramOffersSeveralFiles();
    void theProgramKeepsTheBytesOfItsFile();
    void theCommandLineCanSayTheDirection_data();
    void theCommandLineCanSayTheDirection();
    void anEncryptActionOnAnEncryptedNameDecryptsNothing();

private:
    QString path(const QString& name) const { return m_dir->filePath(name); }
    // The application driver, to start in the test's folder: it does ACTION
    // with what main() gives it, in LANG, on the platform (the test's own
    // display when empty), with the test build's tools.
    std::unique_ptr<QProcess> newProgram(const QString& action, const QString& lang,
                                         const QString& platform = QStringLiteral("offscreen"));
    PendingFileBanner* banner() const { return m_controller->pendingFileBanner(); }
    // Offers the files as `vornik FILE...` does, and waits until the strip
    // shows what was planned for them.
    void offer(const QStringList& paths)
    {
        QSignalSpy offered(m_controller->fileOnLaunch(), &vornik::app::FileOnLaunch::offered);
        m_controller->offerFiles(paths);
        QVERIFY(!offered.isEmpty() || offered.wait(10000));
    }
    void offer(const QString& path) { offer(QStringList{path}); }
    QLineEdit* passwordField() const
    {
        return m_controller->encryptionByPasswordBox()->encryptionDecryptionPasswordField();
    }
    QString sourceText() const
    {
        return vornik::panels::plainTextOf(m_controller->sourceTextView());
    }
    QString destinationText() const
    {
        return vornik::panels::plainTextOf(m_controller->destinationTextView());
    }
    void typePasswordAndPressReturn();
    // A bound far beyond any run of the test tool: a fault costs seconds, not minutes.
    bool waitForEnd() { return !m_ended->isEmpty() || m_ended->wait(20000); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ApplicationController> m_controller;
    std::unique_ptr<QSignalSpy> m_ended;
    // Types the password again whenever an encryption asks for it.
    PasswordConfirmer m_confirmer{[this] { return passwordField()->text(); }};
};

std::unique_ptr<QProcess> FileOnLaunchTest::newProgram(const QString& action, const QString& lang,
                                                       const QString& platform)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!platform.isEmpty())
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    environment.insert(QStringLiteral("LANG"), lang);
    environment.remove(QStringLiteral("LANGUAGE"));
    environment.remove(QStringLiteral("LC_ALL"));
    environment.insert(QStringLiteral("VORNIK_DRIVER_ACTION"), action);
    environment.insert(QStringLiteral("VORNIK_DRIVER_TOOLS"),
                       QStringLiteral(VORNIK_TEST_TOOLS_DIR));
    auto program = std::make_unique<QProcess>();
    program->setProcessEnvironment(environment);
    program->setWorkingDirectory(m_dir->path());
    return program;
}

void FileOnLaunchTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_controller = std::make_unique<ApplicationController>(
        ToolPaths::inDirectory(QStringLiteral(VORNIK_TEST_TOOLS_DIR)));
    m_ended =
        std::make_unique<QSignalSpy>(m_controller->fileCommands(), &FileCommands::commandEnded);
    m_controller->applicationDidFinishLaunching();
    QVERIFY(window_test::waitUntilActive(m_controller->mainWindow()));
    QVERIFY(banner()->isHidden());
    QVERIFY(writeFile(path("letter.txt"), plaintext));
}

void FileOnLaunchTest::cleanup()
{
    // Taken down in the reverse order of init: the spy before the object it watches, the
    // controller before the folder it works in.
    m_ended.reset();
    m_controller.reset();
    // One test makes a file whose name is not valid UTF-8 and does not survive conversion to
    // QString and back, so the entries are removed by their raw names before QTemporaryDir takes
    // the folder.
    removeEntriesByBytes(m_dir->path());
    m_dir.reset();
}

void FileOnLaunchTest::typePasswordAndPressReturn()
{
    // Real key events, so Return reaches the field the way a user's would. The keys add to
    // whatever the field holds, so the full password results only when the field starts empty.
    QTest::keyClicks(passwordField(), password);
    QTest::keyClick(passwordField(), Qt::Key_Return);
}

void FileOnLaunchTest::theWindowSaysWhichFileAndWhatWillHappen_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("button");
    QTest::newRow("a plain file") << "letter.txt"
                                  << "letter.txt.crypt"
                                  << "encrypted"
                                  << "Encrypt File";
    QTest::newRow("an encrypted file") << "letter.txt.crypt"
                                       << "letter.txt"
                                       << "decrypted"
                                       << "Decrypt File";
    QTest::newRow("an age file, as a double click opens it") << "letter.txt.age"
                                                             << "letter.txt"
                                                             << "decrypted"
                                                             << "Decrypt File";
    // The name decides, as for a dropped file: the content is not looked at.
    QTest::newRow("upper-case extension") << "LETTER.CRYPT"
                                          << "LETTER.CRYPT.crypt"
                                          << "encrypted"
                                          << "Encrypt File";
}

void FileOnLaunchTest::theWindowSaysWhichFileAndWhatWillHappen()
{
    QFETCH(QString, file);
    QFETCH(QString, destination);
    QFETCH(QString, action);
    QFETCH(QString, button);
    QVERIFY(writeFile(path(file), plaintext));

    offer(path(file));

    QVERIFY(banner()->isVisible());
    const auto* icon = banner()->findChild<QLabel*>(QStringLiteral("pendingFileIcon"));
    QVERIFY(icon && !icon->pixmap().isNull());
    const QString message = banner()->messageLabel()->text();
    QVERIFY2(message.contains(u'“' + path(file) + u'”'), qPrintable(message));
    QVERIFY2(message.contains(u'“' + path(destination) + u'”'), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("will be ") + action), qPrintable(message));
    QCOMPARE(banner()->confirmButton()->text(), button);
    QVERIFY(banner()->confirmButton()->isVisible());
    QCOMPARE(banner()->confirmButton()->accessibleName(), button);
    // Announced as a notification of the window, with its message.
    QAccessibleInterface* strip = QAccessible::queryAccessibleInterface(banner());
    QCOMPARE(strip->role(), QAccessible::Notification);
    QCOMPARE(strip->text(QAccessible::Name), QStringLiteral("File to encrypt or decrypt"));
    QCOMPARE(strip->text(QAccessible::Description), message);
    QCOMPARE(QApplication::focusWidget(), passwordField());
    // Nothing has run yet.
    QVERIFY(m_ended->isEmpty());
    QVERIFY(!QFile::exists(path(destination)) || destination == "letter.txt");
}

void FileOnLaunchTest::returnInThePasswordFieldRunsTheFileCommand()
{
    // A relative name counts from the current folder.
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir->path()));
    offer(QStringLiteral("letter.txt"));
    QDir::setCurrent(previous);
    m_controller->sourceTextView()->setPlainText(QStringLiteral("a text that stays a text"));

    typePasswordAndPressReturn();
    QVERIFY(waitForEnd());
    // The password, hidden, was typed once more before the file was written.
    QCOMPARE(m_confirmer.asked, 1);

    // The file commands' own lines, and their file: not the text pipeline.
    QCOMPARE(sourceText(), QStringLiteral("Encrypting file: ") + path("letter.txt") + u'\n');
    QCOMPARE(destinationText(),
             QStringLiteral("Encrypted to file: ") + path("letter.txt.crypt") + u'\n');
    QVERIFY(banner()->isHidden());
    QCOMPARE(readFile(path("letter.txt")), plaintext);
    const ToolRun decrypted = ToolRun::run(testCrypt(), {"-d", password, path("letter.txt.crypt")},
                                           shredOnlyEnvironment());
    QCOMPARE(decrypted.exitCode, 0); // the same password opens it
}

void FileOnLaunchTest::theButtonRunsItToo()
{
    QVERIFY(ToolRun::run(testCrypt(), {"-e", password, path("letter.txt")}, shredOnlyEnvironment())
                .exitCode == 0);
    QVERIFY(QFile::remove(path("letter.txt")));

    offer(path("letter.txt.crypt"));
    passwordField()->setText(password);
    banner()->confirmButton()->click();
    QVERIFY(waitForEnd());

    QCOMPARE(destinationText(), QStringLiteral("Decrypted to file: ") + path("letter.txt") + u'\n');
    QCOMPARE(readFile(path("letter.txt")), plaintext);
    QVERIFY(banner()->isHidden());
}

void FileOnLaunchTest::anEmptyPasswordGetsTheSheetAndTheOfferStays()
{
    offer(path("letter.txt"));
    QTest::keyClick(passwordField(), Qt::Key_Return);
    QVERIFY(waitForEnd());

    QDialog* sheet = m_controller->messageSheets()->sheet(SheetTag::EmptyPassword);
    QVERIFY(sheet->isVisible());
    QVERIFY(banner()->isVisible());
    QVERIFY(!QFile::exists(path("letter.txt.crypt")));

    sheet->findChild<QPushButton*>()->click();
    QVERIFY(!sheet->isVisible());
    m_ended->clear();
    typePasswordAndPressReturn();
    QVERIFY(waitForEnd());
    QVERIFY(QFile::exists(path("letter.txt.crypt")));
}

void FileOnLaunchTest::anExistingResultIsAskedAboutFirst()
{
    const QByteArray earlier = "an earlier file of that name\n";
    QVERIFY(writeFile(path("letter.txt.crypt"), earlier));
    offer(path("letter.txt"));
    typePasswordAndPressReturn();

    // The run is planned first, from the event loop; then the question.
    QTRY_VERIFY(m_controller->fileCommands()->replaceQuestion());
    QMessageBox* question = m_controller->fileCommands()->replaceQuestion();
    QVERIFY(question->isVisible());
    question->button(QMessageBox::No)->click();
    QVERIFY(waitForEnd());
    QCOMPARE(readFile(path("letter.txt.crypt")), earlier);
}

void FileOnLaunchTest::withoutCryptNothingIsOffered()
{
    // No CRYPT to say what a run would write: the strip says why, and
    // offers nothing to confirm.
    QTemporaryDir noTools;
    QVERIFY(noTools.isValid());
    m_ended.reset();
    m_controller.reset();
    m_controller = std::make_unique<ApplicationController>(ToolPaths::inDirectory(noTools.path()));
    m_controller->applicationDidFinishLaunching();
    QVERIFY(window_test::waitUntilActive(m_controller->mainWindow()));
    offer(path("letter.txt"));
    QVERIFY(banner()->isVisible());
    QVERIFY(banner()->confirmButton()->isHidden());
    QVERIFY2(banner()->messageLabel()->text().startsWith(
                 QStringLiteral("Nothing was encrypted or decrypted: the cipher program could "
                                "not be started: ") +
                 noTools.path()),
             qPrintable(banner()->messageLabel()->text()));
    QCOMPARE(entriesOf(m_dir->path()), QStringList{"letter.txt"});
}

void FileOnLaunchTest::aMissingFileIsNamedAndNothingRuns()
{
    offer(path("gone.txt"));
    QVERIFY(banner()->isVisible());
    QVERIFY2(banner()->messageLabel()->text().contains(path("gone.txt")),
             qPrintable(banner()->messageLabel()->text()));
    QVERIFY(banner()->confirmButton()->isHidden());

    // Return does the panel's usual work: the source text is encrypted.
    m_controller->sourceTextView()->setPlainText(QStringLiteral("hello"));
    typePasswordAndPressReturn();
    QTRY_VERIFY_WITH_TIMEOUT(!m_controller->runSession()->isRunning(), 60000);
    QVERIFY(m_ended->isEmpty());
    QVERIFY(vornik::cipher::hasSaltedPrefix(destinationText()));

    // A file gone between the offer and the confirmation is named too.
    offer(path("letter.txt"));
    QVERIFY(QFile::remove(path("letter.txt")));
    banner()->confirmButton()->click();
    QVERIFY(m_ended->isEmpty());
    QVERIFY(banner()->confirmButton()->isHidden());
    QVERIFY(banner()->messageLabel()->text().contains(path("letter.txt")));
}

void FileOnLaunchTest::dismissedReturnEncryptsTheTextAgain()
{
    offer(path("letter.txt"));
    banner()->dismissButton()->click();
    QVERIFY(banner()->isHidden());

    m_controller->sourceTextView()->setPlainText(QStringLiteral("hello"));
    typePasswordAndPressReturn();
    QTRY_VERIFY_WITH_TIMEOUT(!m_controller->runSession()->isRunning(), 60000);
    QVERIFY(m_ended->isEmpty());
    QVERIFY(vornik::cipher::hasSaltedPrefix(destinationText()));
    QVERIFY(!QFile::exists(path("letter.txt.crypt")));
}

// A netbook's 1024x600 screen, less the window manager's title bar: the
// strip takes height that the panels do not need, and the text views keep
// room for a few lines.
void FileOnLaunchTest::theStripFitsASmallScreenWithoutScrolling()
{
    QMainWindow* window = m_controller->mainWindow();
    offer(path("letter.txt"));
    QVERIFY(banner()->isVisible());
    window->resize(1024, 600 - 30);
    auto* scroller = window->findChild<QScrollArea*>(QStringLiteral("contentsScrollArea"));
    QVERIFY(scroller);
    QTRY_COMPARE_WITH_TIMEOUT(window->size(), QSize(1024, 570), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(scroller->widget()->height() <= scroller->viewport()->height(), 15000);
    QVERIFY(!scroller->verticalScrollBar()->isVisible());
    QVERIFY(!scroller->horizontalScrollBar()->isVisible());
    const int lineHeight = m_controller->sourceTextView()->fontMetrics().lineSpacing();
    QVERIFY2(m_controller->sourceTextView()->height() >= 6 * lineHeight,
             qPrintable(QString::number(m_controller->sourceTextView()->height())));

    // On a smaller screen still, below what even the texts beside the panel
    // need, the contents keep what they need and scroll.
    window->resize(480, 300);
    // A busy compositor takes its time to grant the size.
    QTRY_COMPARE_WITH_TIMEOUT(window->size(), QSize(480, 300), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(scroller->verticalScrollBar()->isVisible(), 15000);
    QVERIFY(scroller->widget()->height() > scroller->viewport()->height());
    QVERIFY(scroller->widget()->width() >= scroller->widget()->minimumSizeHint().width());
}

// The application as main() starts it, with FILE on its command line.
void FileOnLaunchTest::theProgramOffersTheFileItIsGiven()
{
    // On this test's display: the focus is the window manager's to give.
    const auto program = newProgram(QStringLiteral("offered"), QStringLiteral("C"), QString());
    // A relative name, from the folder the program starts in.
    program->start(QStringLiteral(VORNIK_APPLICATION_DRIVER), {QStringLiteral("letter.txt")});
    QVERIFY2(program->waitForFinished(-1), qPrintable(program->errorString()));
    QCOMPARE(program->exitCode(), 0);
    const QString output = QString::fromUtf8(program->readAllStandardOutput());
    QVERIFY2(output.contains(QStringLiteral("offered “") + path("letter.txt") +
                             QStringLiteral("” will be encrypted to “") + path("letter.txt.crypt") +
                             u'”'),
             qPrintable(output));
    QVERIFY2(output.contains(QStringLiteral("focus encryptionDecryptionPasswordField")),
             qPrintable(output));
    // Offered only: nothing was written.
    QVERIFY(!QFile::exists(path("letter.txt.crypt")));
}

// vornik a b: the strip offers both as one batch, and Return runs it.
void FileOnLaunchTest::severalFilesAreOfferedAsOneBatch()
{
    QVERIFY(writeFile(path("other.txt"), plaintext));
    offer({path("letter.txt"), path("other.txt")});
    QVERIFY(banner()->isVisible());
    QCOMPARE(banner()->messageLabel()->text(),
             QStringLiteral("2 files from what was given will be encrypted, each to a file beside "
                            "it. Type the password, then press Return or “Encrypt Files”."));
    QCOMPARE(banner()->confirmButton()->text(), QStringLiteral("Encrypt Files"));
    QVERIFY(passwordField()->hasFocus());

    typePasswordAndPressReturn();
    QVERIFY(waitForEnd());
    QVERIFY(banner()->isHidden());
    QCOMPARE(destinationText(), QStringLiteral("Encrypted 2 files\n"));
    QVERIFY(QFile::exists(path("letter.txt.crypt")));
    QVERIFY(QFile::exists(path("other.txt.crypt")));
}

// The application as main() starts it, with two FILEs on its command line.
void FileOnLaunchTest::theProgramOffersSeveralFiles()
{
    QVERIFY(writeFile(path("other.txt"), plaintext));
    const auto program = newProgram(QStringLiteral("offered"), QStringLiteral("C"));
    program->start(QStringLiteral(VORNIK_APPLICATION_DRIVER),
                   {QStringLiteral("letter.txt"), QStringLiteral("other.txt")});
    QVERIFY2(program->waitForFinished(-1), qPrintable(program->errorString()));
    QCOMPARE(program->exitCode(), 0);
    const QString output = QString::fromUtf8(program->readAllStandardOutput());
    QVERIFY2(
        output.contains(QStringLiteral("offered 2 files from what was given will be encrypted")),
        qPrintable(output));
    QVERIFY(!QFile::exists(path("letter.txt.crypt")));
    QVERIFY(!QFile::exists(path("other.txt.crypt")));
}

// vornik $'lat\xe9n', a Latin-1 name that is not UTF-8, beside the UTF-8
// name it reads as: the file given is the one encrypted.
void FileOnLaunchTest::theProgramKeepsTheBytesOfItsFile()
{
    const QByteArray folder = QFile::encodeName(m_dir->path()) + '/';
    const QByteArray lookAlikeContent = "the other file, which must not be taken";
    for (const auto& [name, bytes] :
         {std::pair{QByteArray("lat\xe9n"), plaintext},
          std::pair{QByteArray("lat\xef\xbf\xbdn"), lookAlikeContent}}) {
        QFile file;
        const int fd = ::open((folder + name).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        QVERIFY(fd >= 0 && file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
        QCOMPARE(file.write(bytes), bytes.size());
    }
    const auto program = newProgram(QStringLiteral("run offered"), QStringLiteral("C.UTF-8"));
    // An argument of QProcess is text; the shell gives the program the byte.
    program->start(QStringLiteral("/bin/sh"),
                   {QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$(printf 'lat\\351n')\""),
                    QStringLiteral(VORNIK_APPLICATION_DRIVER)});
    QVERIFY2(program->waitForFinished(60000), qPrintable(program->errorString()));
    QCOMPARE(program->exitCode(), 0);
    const QString output = QString::fromUtf8(program->readAllStandardOutput());
    QVERIFY2(output.contains(QStringLiteral("destination Encrypted to file: ") + m_dir->path() +
                             QStringLiteral("/lat\\xe9n.crypt")),
             qPrintable(output));
    struct stat encrypted
    {
    };
    QCOMPARE(::stat((folder + "lat\xe9n.crypt").constData(), &encrypted), 0);
    QVERIFY(!QFile::exists(QFile::decodeName(folder + "lat\xef\xbf\xbdn.crypt")));
    QCOMPARE(readFile(QFile::decodeName(folder + "lat\xef\xbf\xbdn")), lookAlikeContent);
}

// vornik --encrypt FILE... and --decrypt FILE...: the switch decides the
// direction, the names only without one.
void FileOnLaunchTest::theCommandLineCanSayTheDirection_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("offered");
    const QString folder = QStringLiteral("mixed");
    // %1: the test's folder.
    QTest::newRow("--encrypt on a .crypt name")
        << QStringList{"--encrypt", "letter.txt.crypt"}
        << QStringLiteral("offered “letter.txt.crypt” was not encrypted: its name says it is "
                          "encrypted already");
    QTest::newRow("--decrypt on a folder")
        << QStringList{"--decrypt", folder}
        << QStringLiteral("offered 1 file from what was given will be decrypted");
    QTest::newRow("the names decide without a switch")
        << QStringList{folder}
        << QStringLiteral("offered 1 file from what was given will be encrypted");
    QTest::newRow("--encrypt on several")
        << QStringList{"--encrypt", "letter.txt", "letter.txt.crypt"}
        << QStringLiteral("offered 1 file from what was given will be encrypted");
    QTest::newRow("--decrypt on several")
        << QStringList{"--decrypt", "letter.txt", "letter.txt.crypt"}
        << QStringLiteral("offered 1 file from what was given will be decrypted");
}

void FileOnLaunchTest::theCommandLineCanSayTheDirection()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, offered);
    QVERIFY(writeFile(path("letter.txt.crypt"), plaintext));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("mixed")));
    QVERIFY(writeFile(path("mixed/a.txt"), plaintext));
    QVERIFY(writeFile(path("mixed/b.txt.crypt"), plaintext));
    const auto program = newProgram(QStringLiteral("offered"), QStringLiteral("C"));
    program->start(QStringLiteral(VORNIK_APPLICATION_DRIVER), arguments);
    QVERIFY2(program->waitForFinished(-1), qPrintable(program->errorString()));
    QCOMPARE(program->exitCode(), 0);
    const QString output = QString::fromUtf8(program->readAllStandardOutput());
    QVERIFY2(output.contains(offered.replace(QStringLiteral("%1"), m_dir->path())),
             qPrintable(output));
}

// An "Encrypt" action on x.crypt is refused by its name and never decrypts;
// the strip says so and offers nothing to confirm.
void FileOnLaunchTest::anEncryptActionOnAnEncryptedNameDecryptsNothing()
{
    QVERIFY(writeFile(path("letter.txt.crypt"), plaintext));
    QFile::remove(path("letter.txt"));
    QSignalSpy offered(m_controller->fileOnLaunch(), &vornik::app::FileOnLaunch::offered);
    m_controller->offerFiles({path("letter.txt.crypt")}, CipherDirection::Encrypt);
    QVERIFY(!offered.isEmpty() || offered.wait(10000));
    QVERIFY(banner()->isVisible());
    QVERIFY2(banner()->messageLabel()->text().contains(
                 QStringLiteral("its name says it is encrypted already")),
             qPrintable(banner()->messageLabel()->text()));
    QVERIFY(!banner()->confirmButton()->isVisible());
    typePasswordAndPressReturn();
    QTest::qWait(200);
    QVERIFY(!QFile::exists(path("letter.txt")));
    QVERIFY(!QFile::exists(path("letter.txt.crypt.crypt")));
}

// Supplies main() with a QApplication and runs the private slots. The moc file is included after
// it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(FileOnLaunchTest)
#include "tst_file_on_launch.moc"
