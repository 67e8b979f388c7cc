// A batch of files: which files a choice of files and folders yields, the
// destinations already there, CRYPT's batch lines, the account given
// afterwards, and whole batches through the real test build of CRYPT.

#include "cipher/BatchOutputLine.h"
#include "cipher/BatchPlan.h"
#include "cipher/BatchReport.h"
#include "cipher/FileBatchJob.h"
#include "cipher/ToolPaths.h"
#include "ToolRun.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace vornik::cipher;

Q_DECLARE_METATYPE(vornik::cipher::CipherDirection)
Q_DECLARE_METATYPE(std::optional<vornik::cipher::BatchOutputLine>)
Q_DECLARE_METATYPE(vornik::cipher::BatchReport)

namespace {

using Kind = BatchOutputLine::Kind;

std::optional<BatchOutputLine> line(Kind kind, qint64 first, qint64 second,
                                    const QString& reason = {})
{
    return BatchOutputLine{kind, first, second, reason};
}

// The whole literal, its NUL bytes included.
template <qsizetype size> QByteArray withNuls(const char (&bytes)[size])
{
    return QByteArray(bytes, size - 1);
}

} // namespace

class TestFileBatch : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void aFolderYieldsEveryRegularFileInside_data();
    void aFolderYieldsEveryRegularFileInside();
    void linksAndSpecialFilesAreSkippedAndCounted();
    void aChosenFileIsTakenWhereItsLinkLeads();
    void existingDestinationsAreCountedAndCanBeLeftOut();
    void batchOutputLines_data();
    void batchOutputLines();
    void escapedBytes_data();
    void escapedBytes();
    void reports_data();
    void reports();
    void thePasswordAndTheListGoThroughStandardInput();
    void aBatchThroughCryptRoundTrips();
    void aPasswordWithALineFeedStillReachesCrypt();
    void aMissingCryptTouchesNothing();
    void filesAToolLeftUnreportedAreFailures();

private:
    QString path(const QString& name) const { return m_dir->filePath(name); }
    void write(const QString& name, qsizetype size = 10);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestFileBatch::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestFileBatch::cleanup()
{
    m_dir.reset();
}

void TestFileBatch::write(const QString& name, qsizetype size)
{
    const QString file = path(name);
    QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
    QVERIFY(writeFile(file, patternBytes(size)));
}

void TestFileBatch::aFolderYieldsEveryRegularFileInside_data()
{
    QTest::addColumn<CipherDirection>("direction");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("wrongName");
    // Each folder's entries by name, sub-folders walked where they come.
    QTest::newRow("encrypt") << CipherDirection::Encrypt
                             << QStringList{"top/.hidden", "top/a.txt", "top/b/c/deep.bin",
                                            "top/b/d.CRYPT", "top/z"}
                             << 2;
    QTest::newRow("decrypt") << CipherDirection::Decrypt
                             << QStringList{"top/b/old.crypt", "top/e.txt.crypt"} << 5;
}

void TestFileBatch::aFolderYieldsEveryRegularFileInside()
{
    QFETCH(CipherDirection, direction);
    QFETCH(QStringList, files);
    QFETCH(int, wrongName);
    for (const char* name : {"top/a.txt", "top/.hidden", "top/z", "top/b/c/deep.bin",
                             "top/b/d.CRYPT", "top/b/old.crypt", "top/e.txt.crypt"})
        write(QString::fromLatin1(name), 100);
    QVERIFY(QDir().mkpath(path("top/empty")));

    // The folder chosen, and one of its files once more by name.
    const BatchPlan plan = BatchPlan::of(direction, {path("top"), path(files.first())});
    QStringList expected;
    for (const QString& file : files)
        expected << path(file);
    QCOMPARE(plan.sources(), expected);
    for (const FileRun& run : plan.runs())
        QCOMPARE(run, FileRun::of(direction, run.source));
    QCOMPARE(plan.totalBytes(), 100 * files.size());
    QCOMPARE(plan.skips().wrongName, wrongName);
    QCOMPARE(plan.skips().total(), wrongName);
    QCOMPARE(plan.chosen(), (QStringList{path("top"), path(files.first())}));
}

void TestFileBatch::linksAndSpecialFilesAreSkippedAndCounted()
{
    write("top/real.txt");
    write("elsewhere/outside.txt");
    QVERIFY(QFile::link(path("top/real.txt"), path("top/link-to-file")));
    QVERIFY(QFile::link(path("elsewhere"), path("top/link-to-folder")));
    QVERIFY(QFile::link(path("top/gone"), path("top/dangling")));
    QCOMPARE(::mkfifo(QFile::encodeName(path("top/pipe")).constData(), 0600), 0);

    const BatchPlan plan = BatchPlan::of(CipherDirection::Encrypt, {path("top"), path("missing")});
    QCOMPARE(plan.sources(), QStringList{path("top/real.txt")});
    QCOMPARE(plan.skips().symbolicLinks, 3);
    QCOMPARE(plan.skips().specialFiles, 1);
    QCOMPARE(plan.skips().missing, 1);
}

void TestFileBatch::aChosenFileIsTakenWhereItsLinkLeads()
{
    write("elsewhere/outside.txt");
    write("elsewhere/inner/deep.txt");
    QVERIFY(QFile::link(path("elsewhere/outside.txt"), path("named-link")));
    QVERIFY(QFile::link(path("elsewhere/inner"), path("named-folder-link")));

    const BatchPlan plan =
        BatchPlan::of(CipherDirection::Encrypt, {path("named-link"), path("named-folder-link")});
    QCOMPARE(plan.sources(), (QStringList{path("named-link"), path("named-folder-link/deep.txt")}));
    QCOMPARE(plan.skips().total(), 0);
}

void TestFileBatch::existingDestinationsAreCountedAndCanBeLeftOut()
{
    for (const char* name : {"d/one", "d/two", "d/three", "d/two.crypt"})
        write(QString::fromLatin1(name), 7);
    // A link where a result would go counts as existing: CRYPT replaces it.
    QVERIFY(QFile::link(path("nowhere"), path("d/three.crypt")));

    const BatchPlan plan = BatchPlan::of(CipherDirection::Encrypt, {path("d")});
    QCOMPARE(plan.size(), 3);
    QCOMPARE(plan.existingDestinations(),
             (QStringList{path("d/three.crypt"), path("d/two.crypt")}));

    const BatchPlan rest = plan.withoutExistingDestinations();
    QCOMPARE(rest.sources(), QStringList{path("d/one")});
    QCOMPARE(rest.totalBytes(), 7);
    QCOMPARE(rest.skips().existingDestinations, 2);
    QCOMPARE(rest.skips().wrongName, plan.skips().wrongName);
    QVERIFY(rest.existingDestinations().isEmpty());
}

void TestFileBatch::batchOutputLines_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<std::optional<BatchOutputLine>>("parsed");
    const std::optional<BatchOutputLine> none;
    QTest::newRow("batch") << QByteArray("batch 3 4096") << line(Kind::Batch, 3, 4096);
    QTest::newRow("empty batch") << QByteArray("batch 0 0") << line(Kind::Batch, 0, 0);
    QTest::newRow("progress") << QByteArray("progress 10 4096") << line(Kind::Progress, 10, 4096);
    QTest::newRow("progress beyond") << QByteArray("progress 11 10") << none;
    QTest::newRow("file") << QByteArray("file 2 1024 /a/b\\x20c") << line(Kind::Started, 2, 1024);
    QTest::newRow("file without a name") << QByteArray("file 2 1024") << none;
    QTest::newRow("file 0") << QByteArray("file 0 1 /a") << none;
    QTest::newRow("ok") << QByteArray("ok 12 /a/b") << line(Kind::Done, 12, 0);
    QTest::newRow("ok without a name") << QByteArray("ok 12") << none;
    QTest::newRow("ok with what it wrote")
        << QByteArray("ok 12 /a/b /a/b.crypt") << line(Kind::Done, 12, 0);
    QTest::newRow("untried") << QByteArray("untried 4 /a/d.crypt 2") << line(Kind::Failed, 4, 3);
    QTest::newRow("untried without the failed file") << QByteArray("untried 4 /a/d.crypt") << none;
    QTest::newRow("untried after file 0") << QByteArray("untried 4 /a/d.crypt 0") << none;
    QTest::newRow("failed") << QByteArray("failed 3 3 /a/x.crypt wrong password or damaged data")
                            << line(Kind::Failed, 3, 3, "wrong password or damaged data");
    QTest::newRow("failed, escaped reason")
        << QByteArray("failed 1 5 /a cannot open \\xc3\\xa4 \\\\ here")
        << line(Kind::Failed, 1, 5, QStringLiteral("cannot open ä \\ here"));
    QTest::newRow("failed without a reason")
        << QByteArray("failed 1 5 /a") << line(Kind::Failed, 1, 5);
    QTest::newRow("failed without a code") << QByteArray("failed 1") << none;
    QTest::newRow("failed, code not a number") << QByteArray("failed 1 x /a why") << none;
    QTest::newRow("negative") << QByteArray("file -1 2 /a") << none;
    QTest::newRow("two blanks") << QByteArray("batch  1 2") << none;
    QTest::newRow("unknown word") << QByteArray("done 1 /a") << none;
    QTest::newRow("too many digits") << QByteArray("batch 1 1234567890123456789") << none;
    QTest::newRow("empty") << QByteArray() << none;
}

void TestFileBatch::batchOutputLines()
{
    QFETCH(QByteArray, text);
    QFETCH(std::optional<BatchOutputLine>, parsed);
    QCOMPARE(BatchOutputLine::parse(text), parsed);
}

void TestFileBatch::escapedBytes_data()
{
    QTest::addColumn<QByteArray>("escaped");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("plain") << QByteArray("/home/u/a.txt") << QByteArray("/home/u/a.txt");
    QTest::newRow("space and tab") << QByteArray("a\\x20b\\x09") << QByteArray("a b\t");
    QTest::newRow("backslash") << QByteArray("a\\\\x20") << QByteArray("a\\x20");
    QTest::newRow("not UTF-8") << QByteArray("\\xff\\xfe") << QByteArray("\xff\xfe");
    QTest::newRow("upper-case digits") << QByteArray("\\xC3\\xA4") << QByteArray("\xc3\xa4");
    QTest::newRow("cut short") << QByteArray("a\\x2") << QByteArray("a\\x2");
    QTest::newRow("lone backslash at the end") << QByteArray("a\\") << QByteArray("a\\");
}

void TestFileBatch::escapedBytes()
{
    QFETCH(QByteArray, escaped);
    QFETCH(QByteArray, bytes);
    QCOMPARE(BatchOutputLine::unescape(escaped), bytes);
}

void TestFileBatch::reports_data()
{
    QTest::addColumn<BatchReport>("report");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("destination");

    BatchReport all;
    all.chosen = QStringList{"/p/photos", "/p/notes.txt"};
    all.planned = 3;
    all.done = QStringList{"/p/photos/1.jpg", "/p/photos/2.jpg", "/p/notes.txt"};
    QTest::newRow("every file") << all << "Encrypted 3 files"
                                << "Encrypting 3 files from:\n/p/photos\n/p/notes.txt\n"
                                << "Encrypted 3 files\n";

    BatchReport some = all;
    some.direction = CipherDirection::Decrypt;
    some.done = QStringList{"/p/photos/1.jpg.crypt"};
    some.failures = {{"/p/photos/2.jpg.crypt", "the password is wrong, or the file is damaged"},
                     {"/p/x.crypt", "a file could not be read or written"}};
    some.skips.symbolicLinks = 1;
    some.skips.wrongName = 2;
    QTest::newRow("failures and skips")
        << some << "Decrypted 1 of 3 files, 2 failed, 3 skipped"
        << "Decrypting 3 files from:\n/p/photos\n/p/notes.txt\n"
        << "Decrypted 1 of 3 files, 2 failed, 3 skipped\n"
           "Not decrypted, file not written: /p/photos/2.jpg (the password is wrong, or the "
           "file is damaged)\n"
           "Not decrypted, file not written: /p/x (a file could not be read or written)\n"
           "Skipped: 2 not named *.crypt or *.age, 1 symbolic link\n";

    BatchReport cancelled = all;
    cancelled.done = QStringList{"/p/photos/1.jpg"};
    cancelled.cancelled = true;
    cancelled.untouched = 2;
    cancelled.skips.existingDestinations = 1;
    QTest::newRow("cancelled") << cancelled << "Cancelled: 1 of 3 files encrypted, 1 skipped"
                               << "Encrypting 3 files from:\n/p/photos\n/p/notes.txt\n"
                               << "Cancelled: 1 of 3 files encrypted, 1 skipped\n"
                                  "Left untouched by Cancel: 2 files\n"
                                  "Skipped: 1 whose result exists\n";

    BatchReport nothing;
    nothing.chosen = QStringList{"/p/photos"};
    nothing.skips.wrongName = 4;
    nothing.skips.specialFiles = 1;
    QTest::newRow("nothing to do") << nothing << "No file to encrypt, 5 skipped"
                                   << "Encrypting 0 files from:\n/p/photos\n"
                                   << "No file to encrypt, 5 skipped\n"
                                      "Skipped: 4 already encrypted, 1 special file\n";

    BatchReport broken = all;
    broken.done.clear();
    broken.untouched = 3;
    broken.wholeFailure = "the cipher program could not be started: /x/CRYPT is missing";
    QTest::newRow("no run")
        << broken
        << "Nothing encrypted: the cipher program could not be started: /x/CRYPT is missing"
        << "Encrypting 3 files from:\n/p/photos\n/p/notes.txt\n"
        << "Nothing encrypted: the cipher program could not be started: /x/CRYPT is missing\n";
}

void TestFileBatch::reports()
{
    QFETCH(BatchReport, report);
    QFETCH(QString, status);
    QFETCH(QString, source);
    QFETCH(QString, destination);
    QCOMPARE(report.statusLine(), status);
    QVERIFY(!report.statusLine().contains(QLatin1Char('\n')));
    QCOMPARE(report.sourceText(), source);
    QCOMPARE(report.destinationText(), destination);
}

void TestFileBatch::thePasswordAndTheListGoThroughStandardInput()
{
    const QStringList files{"/a/x y", QString::fromUtf8("/a/\xc3\xa4")};
    QCOMPARE(FileBatchJob::arguments(CipherDirection::Encrypt, "pw"),
             (QStringList{"--password-from", "0", "--paths-from", "0", "-e"}));
    QCOMPARE(FileBatchJob::standardInput(QStringLiteral(" \"p w\""), files),
             withNuls(" \"p w\"\0/a/x y\0/a/\xc3\xa4\0"));
    // A line feed would end the password read from the input.
    QCOMPARE(FileBatchJob::arguments(CipherDirection::Decrypt, "two\nlines"),
             (QStringList{"--paths-from", "0", "-d", "two\nlines"}));
    QCOMPARE(FileBatchJob::standardInput("two\nlines", files), withNuls("/a/x y\0/a/\xc3\xa4\0"));
}

void TestFileBatch::aBatchThroughCryptRoundTrips()
{
    const ToolPaths tools = ToolPaths::inDirectory(QStringLiteral(VORNIK_TEST_TOOLS_DIR));
    write("in/a", 5000);
    write("in/b/c", 70000);
    write("in/b/empty", 0);
    const BatchPlan plan = BatchPlan::of(CipherDirection::Encrypt, {path("in")});
    QCOMPARE(plan.size(), 3);

    FileBatchJob job(tools);
    QSignalSpy started(&job, &FileBatchJob::fileStarted);
    QSignalSpy progressed(&job, &FileBatchJob::progressed);
    const BatchReport encrypted = job.run(plan, QStringLiteral("pass word"));
    QCOMPARE(encrypted.done, plan.sources());
    QVERIFY(encrypted.failures.isEmpty());
    QCOMPARE(started.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(started.at(i).at(0).toInt(), i + 1);
        QCOMPARE(started.at(i).at(1).toInt(), 3);
    }
    QVERIFY(!progressed.isEmpty());
    QCOMPARE(progressed.last().at(0).toLongLong(), plan.totalBytes());
    QCOMPARE(progressed.last().at(1).toLongLong(), plan.totalBytes());

    // Back with a wrong password: every file fails on its own, nothing is written.
    QVERIFY(QFile::remove(path("in/a")) && QFile::remove(path("in/b/c")) &&
            QFile::remove(path("in/b/empty")));
    const BatchPlan back = BatchPlan::of(CipherDirection::Decrypt, {path("in")});
    const BatchReport wrong = job.run(back, QStringLiteral("pass words"));
    QVERIFY(wrong.done.isEmpty());
    QCOMPARE(wrong.failures.size(), 3);
    for (const BatchFailure& failure : wrong.failures)
        QCOMPARE(failure.reason, QStringLiteral("the password is wrong, or the file is damaged"));
    QCOMPARE(entriesOf(path("in/b")), (QStringList{"c.crypt", "empty.crypt"}));

    const BatchReport right = job.run(back, QStringLiteral("pass word"));
    QCOMPARE(right.done, back.sources());
    QCOMPARE(readFile(path("in/b/c")), patternBytes(70000));
    QCOMPARE(readFile(path("in/b/empty")), QByteArray());
}

void TestFileBatch::aPasswordWithALineFeedStillReachesCrypt()
{
    const ToolPaths tools = ToolPaths::inDirectory(QStringLiteral(VORNIK_TEST_TOOLS_DIR));
    write("x", 100);
    write("y", 200);
    const QString password = QStringLiteral("two\nlines");
    FileBatchJob job(tools);
    const BatchReport report =
        job.run(BatchPlan::of(CipherDirection::Encrypt, {path("x"), path("y")}), password);
    QCOMPARE(report.done.size(), 2);
    // CRYPT given the same password as an argument reads what the job wrote.
    QVERIFY(QFile::remove(path("x")));
    QCOMPARE(ToolRun::run(testCrypt(), {"-d", password, path("x.crypt")}, shredOnlyEnvironment())
                 .exitCode,
             0);
    QCOMPARE(readFile(path("x")), patternBytes(100));
}

void TestFileBatch::aMissingCryptTouchesNothing()
{
    write("x");
    write("y");
    const QString missing = path("no/CRYPT");
    FileBatchJob job(ToolPaths{missing, testShred()});
    const BatchReport report =
        job.run(BatchPlan::of(CipherDirection::Encrypt, {path("x"), path("y")}), "pw");
    QCOMPARE(report.wholeFailure,
             "the cipher program could not be started: " + missing + " is missing");
    QCOMPARE(report.untouched, 2);
    QVERIFY(report.done.isEmpty() && report.failures.isEmpty());
    QCOMPARE(report.statusLine(), "Nothing encrypted: the cipher program could not be started: " +
                                      missing + " is missing");
    QCOMPARE(entriesOf(m_dir->path()), (QStringList{"x", "y"}));
}

void TestFileBatch::filesAToolLeftUnreportedAreFailures()
{
    // A stand-in that finishes the first file and dies on the second.
    QTemporaryDir toolDir;
    const QString tool = toolDir.filePath(QStringLiteral("CRYPT"));
    QVERIFY(writeFile(tool, "#!/bin/sh\n"
                            "cat > /dev/null\n"
                            "echo 'batch 3 30'\n"
                            "echo 'file 1 10 /a'\n"
                            "touch '" +
                                QFile::encodeName(path("a.crypt")) +
                                "'\n"
                                "echo 'ok 1 /a'\n"
                                "echo 'file 2 10 /b'\n"
                                "kill -SEGV $$\n"));
    QVERIFY(QFile::setPermissions(tool, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    for (const char* name : {"a", "b", "c"})
        write(QString::fromLatin1(name));

    FileBatchJob job(ToolPaths{tool, testShred()});
    const BatchReport report =
        job.run(BatchPlan::of(CipherDirection::Encrypt, {path("a"), path("b"), path("c")}), "pw");
    QCOMPARE(report.done, QStringList{path("a")});
    QCOMPARE(report.failures.size(), 2);
    QCOMPARE(report.failures.at(0).path, path("b"));
    QVERIFY2(report.failures.at(1).reason.startsWith("the cipher program stopped unexpectedly"),
             qPrintable(report.failures.at(1).reason));
    QVERIFY(!report.cancelled);
}

QTEST_GUILESS_MAIN(TestFileBatch)
#include "tst_FileBatch.moc"
