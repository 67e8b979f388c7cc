// The decisions of a file command without a window: what is asked, what is
// run, and what is reported, for one file and for a batch, with the real
// test build of CRYPT on real files and a host that records what it is told.

#include "cipher/FileCommandFlow.h"
#include "cipher/ToolPaths.h"
#include "ToolRun.h"

#include <fcntl.h>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace vornik::cipher;

// The data tables carry these two types as columns, and addColumn and QFETCH pass values through
// QMetaType, which has to know them.
Q_DECLARE_METATYPE(vornik::cipher::ExistingResults)
Q_DECLARE_METATYPE(std::optional<vornik::cipher::CipherDirection>)

namespace {

// Records what the flow asks and says, and answers its questions as told.
class RecordingHost : public FileCommandFlow::Host
{
public:
    // The answer is given from the event loop, after this call has returned, as a real dialog
    // would give it. The lambda holds its own copies of the callback and of the reply, so neither
    // depends on the host's later state.
    void askToReplace(const QByteArray& destination,
                      std::function<void(bool replace)> answer) override
    {
        asked << "replace " + destination;
        QTimer::singleShot(0, [answer, replace = replace] { answer(replace); });
    }
    // Notes the question as counts, so that two existing results among three planned ones read "2
    // of 3". Like the single question, it is answered only after the call has returned.
    void askAboutExistingResults(const QByteArrayList& existing, qsizetype planned,
                                 std::function<void(ExistingResults)> answer) override
    {
        asked << QByteArray::number(existing.size()) + " of " + QByteArray::number(planned);
        existingNamed = existing;
        QTimer::singleShot(0, [answer, said = existingAnswer] { answer(said); });
    }
    void planningStarts(const QString& description) override { planning << description; }
    void runStarts(const QString& description) override { runs << description; }
    // Only the latest lines are kept. The optional stays empty until the first call, which lets a
    // test tell views left alone from views that were written to.
    void show(const FileStatusLines& lines) override { shown = lines; }
    void say(const QString& statusLine) override { said = statusLine; }
    // The direction is dropped. An empty sheet text afterwards means that no failure was
    // presented.
    void presentFailure(CipherDirection, const QString& text) override { sheet = text; }

    // The replies are set before the flow starts. Left as they are, they replace nothing: no for
    // one file, skip for a batch.
    bool replace = false;
    ExistingResults existingAnswer = ExistingResults::Skip;
    // Both kinds of question go into this one list, so an empty list proves that nothing at all
    // was asked.
    QByteArrayList asked;
    QByteArrayList existingNamed;
    QStringList planning;
    QStringList runs;
    std::optional<FileStatusLines> shown;
    QString said;
    QString sheet;
};

QByteArray bytesOf(const QString& path)
{
    return QFile::encodeName(path);
}

// Takes the name as bytes, because a name that is not UTF-8 would not survive a trip through
// QString. A file already there is emptied first.
bool writeNative(const QByteArray& name, const QByteArray& bytes)
{
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // A short write counts as a failure, not only an error. The comparison is made signed because
    // write returns -1 on error.
    const bool written =
        fd >= 0 && ::write(fd, bytes.constData(), size_t(bytes.size())) == ssize_t(bytes.size());
    // Closing comes first in the condition, so the descriptor is closed even when the write
    // failed. After a failed open, close is given -1 and fails too, and the result is false.
    return ::close(fd) == 0 && written;
}

bool existsNative(const QByteArray& name)
{
    struct stat status
    {
    };
    // lstat does not follow links, so a symbolic link counts as existing even if its target is
    // gone.
    return ::lstat(name.constData(), &status) == 0;
}

} // namespace

// Each test row gets an empty folder and a fresh host from init(), drives one flow to its end,
// then compares what the host recorded with what is on disk. A slot ending in _data fills the
// table for the slot of the same name.
class TestFileCommandFlow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void oneFileIsABatchOfOneWithItsOwnLines_data();
    void oneFileIsABatchOfOneWithItsOwnLines();
    void theCheapChecksComeBeforeAnyQuestion_data();
    void theCheapChecksComeBeforeAnyQuestion();
    void anExistingResultIsReplacedOnlyOnYes_data();
    void anExistingResultIsReplacedOnlyOnYes();
    void aBatchAsksOnceAboutExistingResults_data();
    void aBatchAsksOnceAboutExistingResults();
    void aFolderNamedAloneIsABatch();
    void cancelWhilePlanningRunsNothing();
    void namesThatAreNotUtf8GoToCryptAsBytes_data();
    void namesThatAreNotUtf8GoToCryptAsBytes();

private:
    QString path(const QString& name) const { return m_dir->filePath(name); }
    // Runs the flow to its end; says whether it ended.
    bool run(const FileRequest& request, const QString& password = QStringLiteral("secret"));

    // Handed to each flow; tests that need the tool without a flow run it through ToolRun instead.
    ToolPaths m_crypt;
    std::unique_ptr<QTemporaryDir> m_dir;
    RecordingHost m_host;
};

void TestFileCommandFlow::init()
{
    // The folder of the test tools is a string literal fixed when the test is built, which
    // QStringLiteral requires.
    m_crypt = ToolPaths::inDirectory(QStringLiteral(VORNIK_TEST_TOOLS_DIR));
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // One test object serves all rows, so without this the questions, runs and replies of the
    // previous row would leak into the next.
    m_host = RecordingHost();
}

void TestFileCommandFlow::cleanup()
{
    // Has to come before the reset, which gives up the folder and its path. Some rows leave names
    // that are not UTF-8, and these can be removed only by their bytes.
    removeEntriesByBytes(m_dir->path());
    m_dir.reset();
}

// Returns false, without saying why, if the flow ends too early, too late or more than once, or is
// still active after its end.
bool TestFileCommandFlow::run(const FileRequest& request, const QString& password)
{
    FileCommandFlow flow(m_crypt, &m_host);
    // The spy is attached before start(), so that an end signalled from inside it is seen and
    // rejected below.
    QSignalSpy ended(&flow, &FileCommandFlow::ended);
    flow.start(request, [password] { return password; });
    if (!ended.isEmpty())
        return false; // never from inside start()
    // Waiting runs the event loop, which also delivers the host's delayed answers. The wait is
    // over at the first signal or after 20 seconds.
    return ended.wait(20000) && ended.size() == 1 && !flow.isActive();
}

void TestFileCommandFlow::oneFileIsABatchOfOneWithItsOwnLines_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<std::optional<CipherDirection>>("direction"); // none: the name says
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("destination"); // the line expected, @ for the folder
    QTest::addColumn<QString>("said");
    QTest::addColumn<bool>("sheet");
    // Holds no value, so the flow has to work out the direction from the file's name.
    const std::optional<CipherDirection> byName;
    QTest::newRow("encrypt") << "notes.txt" << std::optional(CipherDirection::Encrypt) << "secret"
                             << "Encrypted to file: @/notes.txt.crypt\n"
                             << "Encrypted “notes.txt” to “notes.txt.crypt”" << false;
    // The suffix is matched with its case: “.CRYPT” does not mark an encrypted file, so this one
    // is encrypted and gets a second suffix.
    QTest::newRow("by its name: encrypt")
        << "archive.CRYPT" << byName << "secret"
        << "Encrypted to file: @/archive.CRYPT.crypt\n"
        << "Encrypted “archive.CRYPT” to “archive.CRYPT.crypt”" << false;
    QTest::newRow("by its name: decrypt") << "notes.txt.crypt" << byName << "secret"
                                          << "Decrypted to file: @/notes.txt\n"
                                          << "Decrypted “notes.txt.crypt” to “notes.txt”" << false;
    // The file is made with the password “secret”, so “wrong” must fail. It is the only row here
    // that expects a failure sheet.
    QTest::newRow("a wrong password")
        << "notes.txt.crypt" << std::optional(CipherDirection::Decrypt) << "wrong"
        << "Not decrypted, file not written: @/notes.txt (the password is wrong, or the file is "
           "damaged)\n"
        << "“notes.txt.crypt” was not decrypted: the password is wrong, or the file is damaged"
        << true;
    // A line feed inside the password must not upset the run or the lines reported.
    QTest::newRow("a password with a line feed")
        << "notes.txt" << std::optional(CipherDirection::Encrypt) << "two\nlines"
        << "Encrypted to file: @/notes.txt.crypt\n"
        << "Encrypted “notes.txt” to “notes.txt.crypt”" << false;
    // The password must be taken as a password even though it looks like an option of the command
    // line.
    QTest::newRow("a password that is an option's name")
        << "notes.txt" << std::optional(CipherDirection::Encrypt) << "--paths-from"
        << "Encrypted to file: @/notes.txt.crypt\n"
        << "Encrypted “notes.txt” to “notes.txt.crypt”" << false;
}

void TestFileCommandFlow::oneFileIsABatchOfOneWithItsOwnLines()
{
    QFETCH(QString, name);
    QFETCH(std::optional<CipherDirection>, direction);
    QFETCH(QString, password);
    QFETCH(QString, destination);
    QFETCH(QString, said);
    QFETCH(bool, sheet);
    // The temporary folder differs from run to run, so the table writes @ for it and the real path
    // is put in here.
    destination.replace(QLatin1Char('@'), m_dir->path());
    const QByteArray content = "Dear diary,\nnothing happened today.\n";
    // A row that starts from a “.crypt” name needs a genuinely encrypted file. The tool is run
    // directly to make it, so the flow under test has no part in its own input.
    if (name.endsWith(QLatin1String(".crypt"))) {
        // The suffix “.crypt” is six characters long, so “notes.txt.crypt” gives “notes.txt”.
        const QString plain = path(name.chopped(6));
        QVERIFY(writeFile(plain, content));
        QCOMPARE(
            ToolRun::run(testCrypt(), {"-e", "secret", plain}, shredOnlyEnvironment()).exitCode, 0);
        // With the plain file left in place, decrypting would meet an existing result and ask
        // about it, and the check that nothing was asked would fail.
        QVERIFY(QFile::remove(plain));
    } else {
        QVERIFY(writeFile(path(name), content));
    }

    QVERIFY(run({{bytesOf(path(name))}, direction}, password));
    QVERIFY(m_host.asked.isEmpty());
    QCOMPARE(m_host.runs.size(), 1);
    QVERIFY2(m_host.runs.first().contains(name), qPrintable(m_host.runs.first()));
    QVERIFY(m_host.shown);
    // Decryption is expected for a “.crypt” name unless the row asks for encryption outright.
    // “archive.CRYPT” does not end in “.crypt”, so it falls to the encrypting line.
    QCOMPARE(m_host.shown->sourceLine,
             (name.endsWith(QLatin1String(".crypt")) && direction != CipherDirection::Encrypt
                  ? QStringLiteral("Decrypting file: ")
                  : QStringLiteral("Encrypting file: ")) +
                 path(name) + QLatin1Char('\n'));
    QCOMPARE(m_host.shown->destinationLine, destination);
    QCOMPARE(m_host.said, said);
    QCOMPARE(!m_host.sheet.isEmpty(), sheet);
    if (sheet)
        QVERIFY2(m_host.sheet.endsWith("\nFile: " + path(name)), qPrintable(m_host.sheet));
}

void TestFileCommandFlow::theCheapChecksComeBeforeAnyQuestion_data()
{
    // Says how the chosen file is set up; the test turns it into a name, a direction and what lies
    // on disk.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("said");
    QTest::addColumn<QString>("destination"); // the view's line; empty: the views are left alone
    QTest::newRow("gone meanwhile") << "gone"
                                    << "“notes.txt” was not encrypted: it is not there any more"
                                    << "";
    QTest::newRow("already encrypted")
        << "named"
        << "“notes.txt.crypt” was not encrypted: its name says it is encrypted already"
        << "Encrypted (already encrypted) to file: @/notes.txt.crypt\n";
    QTest::newRow("not named .crypt")
        << "unnamed"
        << "“notes.txt” was not decrypted: only a file whose name ends in “.crypt” or “.age” is "
           "decrypted"
        << "";
    // Opening a FIFO for reading can block until a writer comes, so it has to be refused by its
    // type. It is the one refusal here that also raises the failure sheet.
    QTest::newRow("not a regular file")
        << "fifo"
        << "“notes.txt” was not encrypted: a file could not be read or written: @/notes.txt is "
           "not a regular file"
        << "Not encrypted: @/notes.txt (a file could not be read or written: @/notes.txt is not a "
           "regular file)\n";
}

void TestFileCommandFlow::theCheapChecksComeBeforeAnyQuestion()
{
    QFETCH(QString, kind);
    QFETCH(QString, said);
    QFETCH(QString, destination);
    said.replace(QLatin1Char('@'), m_dir->path());
    destination.replace(QLatin1Char('@'), m_dir->path());
    // For “named” the chosen file already ends in “.crypt” while encryption is asked for; for
    // “unnamed” a plain name is to be decrypted.
    QString chosen = path(kind == "named" ? "notes.txt.crypt" : "notes.txt");
    CipherDirection direction =
        kind == "unnamed" ? CipherDirection::Decrypt : CipherDirection::Encrypt;
    if (kind == "fifo")
        QCOMPARE(::mkfifo(bytesOf(chosen).constData(), 0600), 0);
    else if (kind != "gone")
        QVERIFY(writeFile(chosen, "words"));
    // A result of its name is there: it would be asked about, were the run to go on.
    QVERIFY(writeFile(path("notes.txt.crypt.crypt"), "older"));
    // In the “named” case this file is the chosen one and was written above, so it is not
    // overwritten here.
    QVERIFY(kind == "named" || writeFile(path("notes.txt.crypt"), "older"));

    QVERIFY(run({{bytesOf(chosen)}, direction}));
    QVERIFY(m_host.asked.isEmpty());
    QVERIFY(m_host.runs.isEmpty());
    QCOMPARE(m_host.said, said);
    // An empty expected line means that show() must not have been called at all, not that it was
    // called with empty text.
    QCOMPARE(m_host.shown.has_value(), !destination.isEmpty());
    if (m_host.shown)
        QCOMPARE(m_host.shown->destinationLine, destination);
    QCOMPARE(!m_host.sheet.isEmpty(), kind == "fifo");
}

void TestFileCommandFlow::anExistingResultIsReplacedOnlyOnYes_data()
{
    QTest::addColumn<bool>("replace");
    QTest::newRow("no") << false;
    QTest::newRow("yes") << true;
}

void TestFileCommandFlow::anExistingResultIsReplacedOnlyOnYes()
{
    QFETCH(bool, replace);
    QVERIFY(writeFile(path("notes.txt"), "words"));
    QVERIFY(writeFile(path("notes.txt.crypt"), "older"));
    m_host.replace = replace;

    QVERIFY(run({{bytesOf(path("notes.txt"))}, CipherDirection::Encrypt}));
    // The question carries the full path of the result as bytes, not just its name.
    QCOMPARE(m_host.asked, QByteArrayList{"replace " + bytesOf(path("notes.txt.crypt"))});
    QCOMPARE(m_host.runs.size(), replace ? 1 : 0);
    // The old content tells whether the file was touched: it must still be there after a no and be
    // gone after a yes.
    QCOMPARE(readFile(path("notes.txt.crypt")) == "older", !replace);
    QCOMPARE(m_host.said, replace ? QStringLiteral("Encrypted “notes.txt” to “notes.txt.crypt”")
                                  : QStringLiteral("“notes.txt.crypt” was kept; nothing was "
                                                   "encrypted"));
    // A refusal is reported on the status line only; the views keep what they had.
    QCOMPARE(m_host.shown.has_value(), replace);
}

void TestFileCommandFlow::aBatchAsksOnceAboutExistingResults_data()
{
    QTest::addColumn<ExistingResults>("answer");
    QTest::addColumn<QString>("said");
    // Of the three files, two have results already. Skipping leaves one to encrypt, replacing
    // leaves all three, and cancelling leaves none.
    QTest::newRow("skip") << ExistingResults::Skip << "Encrypted 1 file, 2 skipped";
    QTest::newRow("replace") << ExistingResults::Replace << "Encrypted 3 files";
    QTest::newRow("cancel") << ExistingResults::Cancel << "Cancelled: no file was encrypted";
}

void TestFileCommandFlow::aBatchAsksOnceAboutExistingResults()
{
    QFETCH(ExistingResults, answer);
    QFETCH(QString, said);
    for (const char* name : {"d/one", "d/two", "d/three"})
        QVERIFY(QDir().mkpath(path("d")) && writeFile(path(QString::fromLatin1(name)), "words"));
    QVERIFY(writeFile(path("d/two.crypt"), "older"));
    QVERIFY(writeFile(path("d/three.crypt"), "older"));
    m_host.existingAnswer = answer;

    QVERIFY(run({{bytesOf(path("d/one")), bytesOf(path("d/two")), bytesOf(path("d/three"))},
                 CipherDirection::Encrypt}));
    // One question covers the batch, and it counts the results in the way against all that are
    // planned.
    QCOMPARE(m_host.asked, QByteArrayList{"2 of 3"});
    // The question can name the results that are there, in the plan's order.
    QCOMPARE(m_host.existingNamed,
             (QByteArrayList{bytesOf(path("d/two.crypt")), bytesOf(path("d/three.crypt"))}));
    QCOMPARE(m_host.said, said);
    // The files left after the answer go through a single run, so three files still make one
    // entry, and cancelling makes none.
    QCOMPARE(m_host.runs.size(), answer == ExistingResults::Cancel ? 0 : 1);
    QCOMPARE(readFile(path("d/two.crypt")) == "older", answer != ExistingResults::Replace);
    // “one” has no result in its way, yet cancelling stops it as well: the answer holds for the
    // batch, not just for the files asked about.
    QCOMPARE(QFileInfo::exists(path("d/one.crypt")), answer != ExistingResults::Cancel);
}

void TestFileCommandFlow::aFolderNamedAloneIsABatch()
{
    // As `vornik FOLDER` names it: no direction, the names decide.
    QVERIFY(QDir().mkpath(path("f/inner")));
    QVERIFY(writeFile(path("f/a.txt"), "a"));
    QVERIFY(writeFile(path("f/inner/b.txt"), "b"));

    QVERIFY(run({{bytesOf(path("f"))}, std::nullopt}));
    // The count takes in the file in the inner folder, so the folder is walked to its depth.
    QCOMPARE(m_host.said, QStringLiteral("Encrypted 2 files"));
    QVERIFY(QFileInfo::exists(path("f/a.txt.crypt")) &&
            QFileInfo::exists(path("f/inner/b.txt.crypt")));
    // The folder is only a way to name the files in it; no result is made for the folder itself.
    QVERIFY(!QFileInfo::exists(path("f.crypt")));
    QVERIFY(m_host.sheet.isEmpty());
}

void TestFileCommandFlow::cancelWhilePlanningRunsNothing()
{
    QVERIFY(QDir().mkpath(path("f")));
    for (int i = 0; i < 50; ++i)
        QVERIFY(writeFile(path(QStringLiteral("f/%1").arg(i)), "words"));
    // Taken before the flow starts, so that any result or leftover of a cancelled run shows up as
    // a difference.
    const QStringList before = entriesOf(path("f"));

    // The flow is driven by hand here because run() leaves no room for a cancel between the start
    // and the wait.
    FileCommandFlow flow(m_crypt, &m_host);
    QSignalSpy ended(&flow, &FileCommandFlow::ended);
    flow.start({{bytesOf(path("f"))}, CipherDirection::Encrypt},
               [] { return QStringLiteral("pw"); });
    // The event loop has not run since start(), so the cancel arrives before any work that depends
    // on it.
    flow.cancel();
    QVERIFY(ended.wait(10000));
    // Planning was announced before the cancel took hold, but no run may follow it.
    QCOMPARE(m_host.planning.size(), 1);
    QVERIFY(m_host.runs.isEmpty());
    QCOMPARE(m_host.said, QStringLiteral("Cancelled: nothing was encrypted or decrypted"));
    QCOMPARE(entriesOf(path("f")), before);
}

void TestFileCommandFlow::namesThatAreNotUtf8GoToCryptAsBytes_data()
{
    QTest::addColumn<bool>("inAFolder");
    QTest::newRow("one file") << false;
    QTest::newRow("in a folder") << true;
}

void TestFileCommandFlow::namesThatAreNotUtf8GoToCryptAsBytes()
{
    QFETCH(bool, inAFolder);
    // Latin-1 "café", which is not UTF-8, beside the UTF-8 name it reads as.
    const QByteArray folder = bytesOf(m_dir->path()) + (inAFolder ? "/f/" : "/");
    QVERIFY(QDir().mkpath(QFile::decodeName(folder)));
    // Both names turn into the same text when decoded, since the stray byte becomes U+FFFD, the
    // very character the second name holds. A flow that carried names as QString would pick the
    // wrong file.
    const QByteArray latin1 = folder + "caf\xe9.txt";
    const QByteArray lookAlike = folder + "caf\xef\xbf\xbd.txt";
    QVERIFY(writeNative(latin1, "the one chosen"));
    QVERIFY(writeNative(lookAlike, "the other one"));

    // For the folder row the trailing slash is cut off and the folder itself is chosen, which
    // takes in both files.
    const QByteArray chosen = inAFolder ? folder.chopped(1) : latin1;
    QVERIFY(run({{chosen}, CipherDirection::Encrypt}));
    QVERIFY2(existsNative(latin1 + ".crypt"), qPrintable(m_host.said));
    // The look-alike is encrypted only when the folder holding it was chosen; chosen alone, the
    // Latin-1 name must leave it untouched.
    QCOMPARE(existsNative(lookAlike + ".crypt"), inAFolder);
    // The file encrypted is the one chosen, not its look-alike.
    QVERIFY(::rename((latin1 + ".crypt").constData(), bytesOf(path("copy.crypt")).constData()) ==
            0);
    // The result was renamed first because the arguments here are QStrings, which cannot carry the
    // Latin-1 name. Decrypting “copy.crypt” writes “copy”.
    QCOMPARE(ToolRun::run(testCrypt(), {"-d", "secret", path("copy.crypt")}, shredOnlyEnvironment())
                 .exitCode,
             0);
    QCOMPARE(readFile(path("copy")), QByteArray("the one chosen"));
}

// Starts a core application without a GUI; its event loop is what the timers and the waits above
// need.
QTEST_GUILESS_MAIN(TestFileCommandFlow)
#include "tst_FileCommandFlow.moc"
