// One run of CRYPT on files, one file or many: the result lines it writes,
// the sentences that report a run, and runs through the real test build of
// CRYPT and through stand-ins that misbehave on purpose.

#include "cipher/BatchOutputLine.h"
#include "cipher/BatchPlan.h"
#include "cipher/BatchReport.h"
#include "cipher/EncryptedNames.h"
#include "cipher/FileBatchJob.h"
#include "cipher/FileOutcomeText.h"
#include "cipher/ToolPaths.h"
#include "ToolRun.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <QUuid>

using namespace vornik::cipher;

// Follows a run from the text the program prints to the words shown for it: BatchOutputLine parses
// a line, FileBatchJob gathers the results into a BatchReport, and FileOutcomeText turns the
// report into sentences. Parsing and sentences are checked by data tables without starting a
// process. The tests that run a program build a report of planned files, with planOf() or from a
// BatchPlan, and most hand it to ran(), which starts the job and waits for its finished signal.
// The declarations let these types be data columns and be read out of a recorded signal.
Q_DECLARE_METATYPE(std::optional<vornik::cipher::BatchOutputLine>)
Q_DECLARE_METATYPE(vornik::cipher::BatchReport)

namespace {

using Kind = BatchOutputLine::Kind;

// Builds the expected value of a row. The meaning of the two numbers goes by the kind: files and
// bytes for Batch, bytes done and in all for Progress, otherwise the file's number followed by its
// size, its failure code or the number of the file that failed. The return type is the optional
// itself because a data column takes only values of its exact type.
std::optional<BatchOutputLine> line(Kind kind, qint64 first, qint64 second,
                                    const QString& reason = {}, const QByteArray& written = {})
{
    return BatchOutputLine{kind, first, second, reason, written};
}

// The whole literal, its NUL bytes included.
template <qsizetype size> QByteArray withNuls(const char (&bytes)[size])
{
    // The array's size counts the NUL the compiler appends, so one is taken off: "/a\0" is an
    // array of 4 and gives 3 bytes. Building the QByteArray from the pointer alone would stop at
    // the first NUL.
    return QByteArray(bytes, size - 1);
}

QByteArray bytesOf(const QString& path)
{
    return QFile::encodeName(path);
}

// A report of files planned before a run: each source with its destination.
BatchReport planOf(CipherDirection direction, const QStringList& sources)
{
    // Nothing here looks at the disk: the plan is made from the names alone, so a test can plan
    // files that do not exist, or whose destination is already taken.
    BatchReport plan;
    plan.direction = direction;
    plan.chosen = sources;
    for (const QString& source : sources) {
        const QByteArray bytes = bytesOf(source);
        PlannedFile file;
        file.source = bytes;
        // Decrypting cuts the 6 bytes of ".crypt", so "/p/a.crypt" becomes "/p/a". A source to
        // decrypt must therefore end in .crypt here; a name ending in .age would be cut in the
        // wrong place.
        file.destination =
            direction == CipherDirection::Encrypt ? bytes + ".crypt" : bytes.chopped(6);
        plan.planned << file;
    }
    return plan;
}

// Runs the job to its end, as the window does: from the event loop.
BatchReport ran(FileBatchJob& job, const BatchReport& plan, const QString& password)
{
    // The spy has to exist before start(), or a signal sent early would go unseen. wait() returns
    // only for a signal that arrives after it is called, which is why an end inside start() is
    // caught separately. The helper returns a value, so it stops the program with qFatal where a
    // test would use QVERIFY.
    QSignalSpy finished(&job, &FileBatchJob::finished);
    job.start(plan, password);
    // Never from inside start().
    if (!finished.isEmpty())
        qFatal("the job ended inside start()");
    if (!finished.wait(20000))
        qFatal("the job did not end");
    return finished.first().first().value<BatchReport>();
}

} // namespace

class TestFileBatchJob : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void encryptedNamesGoByTheNameAlone_data();
    void encryptedNamesGoByTheNameAlone();
    void resultLines_data();
    void resultLines();
    void escapedBytes_data();
    void escapedBytes();
    void outcomeSentences_data();
    void outcomeSentences();
    void thePasswordAndTheListGoThroughStandardInput();
    void aRunThroughCryptRoundTrips();
    void everyPasswordTheFieldCanHoldReachesCrypt_data();
    void everyPasswordTheFieldCanHoldReachesCrypt();
    void noPasswordOnTheCommandLineOfALiveRun();
    void failuresOfTheRealTool_data();
    void failuresOfTheRealTool();
    void aMissingCryptTouchesNothing();
    void standInsThatMisbehave_data();
    void standInsThatMisbehave();
    void filesNotTriedAreCountedWithTheirReason();

private:
    QString path(const QString& name) const { return m_dir->filePath(name); }
    void write(const QString& name, qsizetype size = 10);
    ToolPaths writeTool(const QByteArray& script);

    ToolPaths m_crypt;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QTemporaryDir> m_toolDir;
};

void TestFileBatchJob::init()
{
    m_crypt = ToolPaths::inDirectory(QStringLiteral(VORNIK_TEST_TOOLS_DIR));
    m_dir = std::make_unique<QTemporaryDir>();
    m_toolDir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid() && m_toolDir->isValid());
}

void TestFileBatchJob::cleanup()
{
    m_dir.reset();
    m_toolDir.reset();
}

void TestFileBatchJob::write(const QString& name, qsizetype size)
{
    const QString file = path(name);
    QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
    QVERIFY(writeFile(file, patternBytes(size)));
}

// Installs a script as the cipher program and pairs it with the test's shred. @RECORDS@ in the
// script becomes the folder the script lies in, where it can leave files for the test to read.
ToolPaths TestFileBatchJob::writeTool(const QByteArray& script)
{
    const QString tool = m_toolDir->filePath(QStringLiteral("CRYPT"));
    QByteArray text = script;
    text.replace("@RECORDS@", bytesOf(m_toolDir->path()));
    // The content is written before the permissions are set, as they take the right to write away.
    // Reading must stay allowed besides executing, because the shell named on the script's first
    // line opens the file itself.
    if (!writeFile(tool, text) ||
        !QFile::setPermissions(tool, QFileDevice::ReadOwner | QFileDevice::ExeOwner))
        qFatal("cannot write the stand-in tool");
    return ToolPaths{tool, testShred()};
}

// The rule these rows pin down: the last component of the path ends in ".crypt" or ".age", dot
// included and in lower case. So "notes.page" is not encrypted although it ends in "age", while a
// file called just ".crypt" is.
void TestFileBatchJob::encryptedNamesGoByTheNameAlone_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("encrypted");
    QTest::newRow("notes.txt") << "/home/u/notes.txt" << false;
    QTest::newRow("no extension") << "/home/u/data" << false;
    QTest::newRow("archive.crypt") << "/home/u/archive.crypt" << true;
    QTest::newRow("case counts") << "/home/u/archive.CRYPT" << false;
    QTest::newRow("last extension only") << "/home/u/notes.crypt.txt" << false;
    QTest::newRow("two extensions") << "/home/u/notes.txt.crypt" << true;
    QTest::newRow("the folder's name is not the file's") << "/home/u.crypt/notes" << false;
    QTest::newRow("the word without a dot") << "/home/u/crypt" << false;
    QTest::newRow("a name that is only the extension") << "/home/u/.crypt" << true;
    QTest::newRow("relative") << "archive.crypt" << true;
    QTest::newRow("an age file") << "/home/u/notes.txt.age" << true;
    QTest::newRow("age, case counts") << "/home/u/notes.AGE" << false;
    QTest::newRow("a longer extension ending in age") << "/home/u/notes.page" << false;
}

void TestFileBatchJob::encryptedNamesGoByTheNameAlone()
{
    QFETCH(QString, path);
    QFETCH(bool, encrypted);
    QCOMPARE(hasEncryptedExtension(path), encrypted);
}

// A line is a word and then fields parted by exactly one blank, which is why a blank inside a name
// must arrive as \x20. A line that breaks the form in any of these rows gives no value at all, not
// a partly filled one.
void TestFileBatchJob::resultLines_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<std::optional<BatchOutputLine>>("parsed");
    const std::optional<BatchOutputLine> none;
    QTest::newRow("batch") << QByteArray("batch 3 4096") << line(Kind::Batch, 3, 4096);
    QTest::newRow("empty batch") << QByteArray("batch 0 0") << line(Kind::Batch, 0, 0);
    QTest::newRow("progress") << QByteArray("progress 10 4096") << line(Kind::Progress, 10, 4096);
    // 4294967296 is one more than 32 bits can hold, so both counts have to be read as 64-bit
    // numbers.
    QTest::newRow("progress beyond 4 GiB") << QByteArray("progress 4294967296 8589934592")
                                           << line(Kind::Progress, 4294967296, 8589934592);
    // More bytes done than there are in all, 11 of 10, is refused, so no progress above the whole
    // is passed on.
    QTest::newRow("progress beyond") << QByteArray("progress 11 10") << none;
    QTest::newRow("progress, carriage return") << QByteArray("progress 1 2\r") << none;
    QTest::newRow("progress, trailing blank") << QByteArray("progress 1 2 ") << none;
    QTest::newRow("file") << QByteArray("file 2 1024 /a/b\\x20c") << line(Kind::Started, 2, 1024);
    QTest::newRow("file without a name") << QByteArray("file 2 1024") << none;
    // Files are numbered from 1, so 0 names no file.
    QTest::newRow("file 0") << QByteArray("file 0 1 /a") << none;
    // The name kept is the second one, of the file written. The source is known by its number, 12,
    // and the second number stays 0.
    QTest::newRow("ok") << QByteArray("ok 12 /a/b /a/b.crypt")
                        << line(Kind::Done, 12, 0, {}, "/a/b.crypt");
    // A lone byte e9 is not valid UTF-8, so the written name has to stay bytes and not become a
    // QString. In the expected literal the blank after \xe9 also ends the hex escape; a hex digit
    // there would be drawn into it.
    QTest::newRow("ok, escaped name written")
        << QByteArray("ok 1 /a/caf\\xe9 /a/caf\\xe9\\x20x.crypt")
        << line(Kind::Done, 1, 0, {}, "/a/caf\xe9 x.crypt");
    QTest::newRow("ok without the file written") << QByteArray("ok 12 /a/b") << none;
    QTest::newRow("ok without a name") << QByteArray("ok 12") << none;
    QTest::newRow("ok with a fifth field") << QByteArray("ok 1 /a /a.crypt more") << none;
    QTest::newRow("failed") << QByteArray("failed 3 3 /a/x.crypt wrong password or damaged data")
                            << line(Kind::Failed, 3, 3, "wrong password or damaged data");
    // The reason is the rest of the line, so its blanks need no escape, unlike those of a name. It
    // is unescaped first and then read as UTF-8: the bytes c3 a4 become one "ä", and the doubled
    // backslash becomes one.
    QTest::newRow("failed, escaped reason")
        << QByteArray("failed 1 5 /a cannot open \\xc3\\xa4 \\\\ here")
        << line(Kind::Failed, 1, 5, QStringLiteral("cannot open ä \\ here"));
    QTest::newRow("failed without a reason")
        << QByteArray("failed 1 5 /a") << line(Kind::Failed, 1, 5);
    QTest::newRow("failed without a code") << QByteArray("failed 1") << none;
    QTest::newRow("failed, code not a number") << QByteArray("failed 1 x /a why") << none;
    QTest::newRow("untried") << QByteArray("untried 4 /a/d.crypt 2") << line(Kind::Untried, 4, 2);
    // The last field is the number of the file whose failure kept this one from being tried.
    // Without it, or with 0, the line is refused.
    QTest::newRow("untried without the failed file") << QByteArray("untried 4 /a/d.crypt") << none;
    QTest::newRow("untried, failed file 0") << QByteArray("untried 4 /a 0") << none;
    QTest::newRow("negative") << QByteArray("file -1 2 /a") << none;
    QTest::newRow("two blanks") << QByteArray("batch  1 2") << none;
    QTest::newRow("unknown word") << QByteArray("done 1 /a") << none;
    // These 19 digits would still fit a qint64, whose largest value is about 9.22e18. The line is
    // refused for the number of digits, before any overflow could arise.
    QTest::newRow("too many digits") << QByteArray("batch 1 1234567890123456789") << none;
    QTest::newRow("empty") << QByteArray() << none;
}

void TestFileBatchJob::resultLines()
{
    QFETCH(QByteArray, text);
    QFETCH(std::optional<BatchOutputLine>, parsed);
    QCOMPARE(BatchOutputLine::parse(text), parsed);
}

void TestFileBatchJob::escapedBytes_data()
{
    QTest::addColumn<QByteArray>("escaped");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("plain") << QByteArray("/home/u/a.txt") << QByteArray("/home/u/a.txt");
    QTest::newRow("space and tab") << QByteArray("a\\x20b\\x09") << QByteArray("a b\t");
    // The escaped text is a, two backslashes, x20. The pair becomes one backslash and the x20
    // after it stays text, so the bytes must be read once from left to right; replacing \x20 first
    // would turn the second backslash into part of a blank.
    QTest::newRow("backslash") << QByteArray("a\\\\x20") << QByteArray("a\\x20");
    QTest::newRow("not UTF-8") << QByteArray("\\xff\\xfe") << QByteArray("\xff\xfe");
    QTest::newRow("upper-case digits") << QByteArray("\\xC3\\xA4") << QByteArray("\xc3\xa4");
    // An escape that is not complete is kept as it came, so no byte of a name is lost or made up.
    QTest::newRow("cut short") << QByteArray("a\\x2") << QByteArray("a\\x2");
    QTest::newRow("lone backslash at the end") << QByteArray("a\\") << QByteArray("a\\");
}

void TestFileBatchJob::escapedBytes()
{
    QFETCH(QByteArray, escaped);
    QFETCH(QByteArray, bytes);
    QCOMPARE(BatchOutputLine::unescape(escaped), bytes);
}

// The reports are filled by hand, without a run, so each row sets just the fields its sentences
// depend on. Several rows copy an earlier report and change it, so a change to "one" or "all"
// reaches the rows built from them.
void TestFileBatchJob::outcomeSentences_data()
{
    QTest::addColumn<BatchReport>("report");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QString>("sheet"); // the failure sheet's text; empty: no sheet

    // One file chosen on its own: its own lines, the name CRYPT wrote.
    BatchReport one = planOf(CipherDirection::Encrypt, {"/home/u/my notes.txt"});
    // This flag selects the wording for a single file, with names in place of counts. It is set
    // apart from the number of planned files, because a folder holding one file is still reported
    // as a batch.
    one.oneFile = true;
    BatchReport encrypted = one;
    encrypted.done = {{"/home/u/my notes.txt", "/home/u/my notes.txt.crypt"}};
    QTest::newRow("one file encrypted")
        << encrypted << "Encrypted “my notes.txt” to “my notes.txt.crypt”"
        << "Encrypting file: /home/u/my notes.txt\n"
        << "Encrypted to file: /home/u/my notes.txt.crypt\n"
        << "";
    BatchReport warned = encrypted;
    warned.warnings = QStringList{"cannot lock memory"};
    QTest::newRow("one file encrypted, with a warning")
        << warned << "Encrypted “my notes.txt” to “my notes.txt.crypt”; warning: cannot lock memory"
        << "Encrypting file: /home/u/my notes.txt\n"
        << "Encrypted to file: /home/u/my notes.txt.crypt\n"
        << "";
    // The name itself holds %1 and %2. If the sentence were filled by one arg() after another, the
    // second call would replace the marker inside the name already inserted, so all the parts have
    // to go in at once.
    BatchReport decrypted = planOf(CipherDirection::Decrypt, {"/t/%1%2.crypt"});
    decrypted.oneFile = true;
    decrypted.done = {{"/t/%1%2.crypt", "/t/%1%2"}};
    QTest::newRow("one file decrypted, place markers in its name")
        << decrypted << "Decrypted “%1%2.crypt” to “%1%2”"
        << "Decrypting file: /t/%1%2.crypt\n"
        << "Decrypted to file: /t/%1%2\n"
        << "";
    BatchReport wrong = planOf(CipherDirection::Decrypt, {"/p/a.crypt"});
    wrong.oneFile = true;
    // The detail "why" appears in none of the expected texts: for this kind of failure the fixed
    // sentence is the whole reason. A file that was not written is named by its destination in the
    // lines and by its source on the sheet.
    wrong.failures = {{"/p/a.crypt", "/p/a", CipherFailure::WrongPasswordOrDamaged, "why"}};
    QTest::newRow("one file, wrong password")
        << wrong << "“a.crypt” was not decrypted: the password is wrong, or the file is damaged"
        << "Decrypting file: /p/a.crypt\n"
        << "Not decrypted, file not written: /p/a (the password is wrong, or the file is "
           "damaged)\n"
        << "The password is wrong, or the file is damaged.\nFile: /p/a.crypt";
    BatchReport cancelled = one;
    cancelled.cancelled = true;
    // The one planned file is counted as untouched, not as failed. A cancelled run has no failure
    // sheet, since the user asked for the stop.
    cancelled.untouched = 1;
    QTest::newRow("one file cancelled")
        << cancelled << "Cancelled: “my notes.txt.crypt” was not written"
        << "Encrypting file: /home/u/my notes.txt\n"
        << "Not encrypted, file not written: /home/u/my notes.txt.crypt (cancelled, nothing was "
           "written)\n"
        << "";
    BatchReport noTool = one;
    noTool.untouched = 1;
    // A failure of the whole run is kept here and not once for each file; "failures" stays empty
    // and the file counts as untouched. With a single file the sentence still names that file.
    noTool.wholeFailure = {CipherFailure::ToolNotStartable, "/x/CRYPT is missing"};
    QTest::newRow("one file, no tool")
        << noTool
        << "“my notes.txt” was not encrypted: the cipher program could not be started: /x/CRYPT "
           "is missing"
        << "Encrypting file: /home/u/my notes.txt\n"
        << "Not encrypted, file not written: /home/u/my notes.txt.crypt (the cipher program "
           "could not be started: /x/CRYPT is missing)\n"
        << "The cipher program could not be started: /x/CRYPT is missing.\nFile: /home/u/my "
           "notes.txt";

    // A batch: how many, each failure, what was left out.
    BatchReport all =
        planOf(CipherDirection::Encrypt, {"/p/photos/1.jpg", "/p/photos/2.jpg", "/p/notes.txt"});
    // What was chosen differs from what was planned: two items picked, three files found. The
    // heading counts the planned files but lists the chosen paths.
    all.chosen = QStringList{"/p/photos", "/p/notes.txt"};
    for (const PlannedFile& file : std::as_const(all.planned))
        all.done << WrittenFile{file.source, file.destination};
    QTest::newRow("every file") << all << "Encrypted 3 files"
                                << "Encrypting 3 files from:\n/p/photos\n/p/notes.txt\n"
                                << "Encrypted 3 files\n"
                                << "";

    BatchReport some = planOf(CipherDirection::Decrypt,
                              {"/p/photos/1.jpg.crypt", "/p/photos/2.jpg.crypt", "/p/x.crypt"});
    some.chosen = all.chosen;
    some.done = {{"/p/photos/1.jpg.crypt", "/p/photos/1.jpg"}};
    some.failures = {
        {"/p/photos/2.jpg.crypt", "/p/photos/2.jpg", CipherFailure::WrongPasswordOrDamaged, {}},
        {"/p/x.crypt", "/p/x", CipherFailure::InputOutput, {}}};
    // Skipped files stand outside the 3 planned ones: 1 done and 2 failed make up the 3, while 1
    // link and 2 wrong names give "3 skipped". The details then split that number by cause.
    some.skips.symbolicLinks = 1;
    some.skips.wrongName = 2;
    QTest::newRow("failures and skips")
        << some << "Decrypted 1 of 3 files, 2 failed, 3 skipped"
        << "Decrypting 3 files from:\n/p/photos\n/p/notes.txt\n"
        << "Decrypted 1 of 3 files, 2 failed, 3 skipped\n"
           "Not decrypted, file not written: /p/photos/2.jpg (the password is wrong, or the "
           "file is damaged)\n"
           "Not decrypted, file not written: /p/x (a file could not be read or written)\n"
           "Skipped: 2 not named *.crypt or *.age, 1 symbolic link\n"
        << "";

    BatchReport untried = planOf(CipherDirection::Decrypt, {});
    untried.chosen = QStringList{"/p/f"};
    // Appended one at a time to reach 15 planned files. The counts have to add up to it: 2 done, 1
    // failed and 12 not tried.
    for (int i = 1; i <= 15; ++i)
        untried.planned
            << planOf(CipherDirection::Decrypt, {QStringLiteral("/p/f/%1.crypt").arg(i)}).planned;
    untried.done = {{"/p/f/1.crypt", "/p/f/1"}, {"/p/f/2.crypt", "/p/f/2"}};
    untried.failures = {{"/p/f/3.crypt", "/p/f/3", CipherFailure::WrongPasswordOrDamaged, {}}};
    untried.untried = 12;
    QTest::newRow("files not tried")
        << untried << "Decrypted 2 of 15 files, 1 failed, 12 not tried"
        << "Decrypting 15 files from:\n/p/f\n"
        << "Decrypted 2 of 15 files, 1 failed, 12 not tried\n"
           "Not decrypted, file not written: /p/f/3 (the password is wrong, or the file is "
           "damaged)\n"
           "12 files were not tried: the password was wrong for a file encrypted with the same "
           "key\n"
        << "";

    BatchReport stopped = all;
    stopped.done = {all.done.first()};
    stopped.cancelled = true;
    // One file done and two untouched account for the three planned. The file skipped for its
    // existing result was left out of the plan and comes on top.
    stopped.untouched = 2;
    stopped.skips.existingDestinations = 1;
    QTest::newRow("batch cancelled") << stopped << "Cancelled: 1 of 3 files encrypted, 1 skipped"
                                     << "Encrypting 3 files from:\n/p/photos\n/p/notes.txt\n"
                                     << "Cancelled: 1 of 3 files encrypted, 1 skipped\n"
                                        "Left untouched by Cancel: 2 files\n"
                                        "Skipped: 1 whose result exists\n"
                                     << "";

    // The direction is left at its default, which the expected text shows to be encrypting. The
    // same wrongName count reads "already encrypted" here and "not named *.crypt or *.age" when
    // decrypting.
    BatchReport nothing;
    nothing.chosen = QStringList{"/p/photos"};
    nothing.skips.wrongName = 4;
    nothing.skips.specialFiles = 1;
    QTest::newRow("nothing to do") << nothing << "No file to encrypt, 5 skipped"
                                   << "Encrypting 0 files from:\n/p/photos\n"
                                   << "No file to encrypt, 5 skipped\n"
                                      "Skipped: 4 already encrypted, 1 special file\n"
                                   << "";

    const QString missingTool =
        QStringLiteral("the cipher program could not be started: /x/CRYPT is missing");
    // A report without any planned file, because planning itself failed. It has no lines for the
    // views, so the empty source column expects none, and the reason shows in the status line and
    // on the sheet.
    BatchReport unplannedFile =
        BatchReport::unplanned(CipherDirection::Decrypt, {"/p/a.crypt"}, missingTool);
    unplannedFile.oneFile = true;
    QTest::newRow("one file that could not be planned")
        << unplannedFile << "“a.crypt” was not decrypted: " + missingTool << ""
        << ""
        << "The cipher program could not be started: /x/CRYPT is missing.\nFile: /p/a.crypt";
    // A drop whose planning failed may have no direction yet, hence nullopt and a sentence that
    // names both. With two paths chosen the sheet names no file.
    QTest::newRow("a drop that could not be planned")
        << BatchReport::unplanned(std::nullopt, {"/p/a", "/p/b"}, missingTool)
        << "Nothing was encrypted or decrypted: " + missingTool << ""
        << ""
        << "The cipher program could not be started: /x/CRYPT is missing.";

    BatchReport broken = all;
    broken.done.clear();
    broken.untouched = 3;
    // Unlike the drop above, this batch was planned and so has lines for the views. They carry the
    // reason, and no sheet is expected.
    broken.wholeFailure = {CipherFailure::ToolNotStartable, "/x/CRYPT is missing"};
    QTest::newRow("no run")
        << broken
        << "Nothing encrypted: the cipher program could not be started: /x/CRYPT is missing"
        << "Encrypting 3 files from:\n/p/photos\n/p/notes.txt\n"
        << "Nothing encrypted: the cipher program could not be started: /x/CRYPT is missing\n"
        << "";
}

void TestFileBatchJob::outcomeSentences()
{
    QFETCH(BatchReport, report);
    QFETCH(QString, status);
    QFETCH(QString, source);
    QFETCH(QString, destination);
    QFETCH(QString, sheet);
    QCOMPARE(FileOutcomeText::statusLine(report), status);
    QVERIFY(!FileOutcomeText::statusLine(report).contains(QLatin1Char('\n')));
    // No lines: the views keep what they held.
    const std::optional<FileStatusLines> lines = FileOutcomeText::viewLines(report);
    // An empty source column stands for "no lines". The expected destination is compared only when
    // there are lines, so in such a row that column is not checked.
    QCOMPARE(lines.has_value(), !source.isEmpty());
    if (lines) {
        QCOMPARE(lines->sourceLine, source);
        QCOMPARE(lines->destinationLine, destination);
    }
    QCOMPARE(FileOutcomeText::failureSheetText(report), sheet);
}

void TestFileBatchJob::thePasswordAndTheListGoThroughStandardInput()
{
    // Password and paths both come from descriptor 0. The length, 2 here, is what tells the
    // program where the password ends and the first path begins; neither of them appears among the
    // arguments.
    QCOMPARE(
        FileBatchJob::arguments(CipherDirection::Encrypt, 2),
        (QStringList{"--password-from", "0", "--password-length", "2", "--paths-from", "0", "-e"}));
    QCOMPARE(FileBatchJob::arguments(CipherDirection::Decrypt, 5000).last(), "-d");
    // Exactly the password's bytes, whatever they hold, then the paths.
    QCOMPARE(FileBatchJob::standardInput(withNuls("two\nlines\0 \"q\""), {"/a/x y", "/a/caf\xe9"}),
             withNuls("two\nlines\0 \"q\"/a/x y\0/a/caf\xe9\0"));
    // An empty password adds no byte, not even a separator, so the input begins with the first
    // path. A NUL ends each path, the last one included.
    QCOMPARE(FileBatchJob::standardInput({}, {"/a"}), withNuls("/a\0"));
}

void TestFileBatchJob::aRunThroughCryptRoundTrips()
{
    // The sizes differ on purpose, and one file is empty: it still has to be encrypted, reported
    // as done and restored, though it adds nothing to the 75000 bytes in all.
    write("in/a", 5000);
    write("in/b/c", 70000);
    write("in/b/empty", 0);
    const BatchPlan plan = BatchPlan::select({bytesOf(path("in"))}, CipherDirection::Encrypt);
    QCOMPARE(plan.size(), 3);

    FileBatchJob job(m_crypt);
    QSignalSpy started(&job, &FileBatchJob::fileStarted);
    QSignalSpy progressed(&job, &FileBatchJob::progressed);
    const BatchReport encrypted = ran(job, BatchReport::of(plan), QStringLiteral("pass word"));
    QVERIFY(encrypted.succeeded());
    QCOMPARE(encrypted.done.size(), 3);
    // The files written are those CRYPT named, beside their inputs.
    for (const WrittenFile& file : encrypted.done)
        QCOMPARE(file.written, file.source + ".crypt");
    // One signal for each file, the empty one too, carrying the file's number from 1 and the count
    // of files.
    QCOMPARE(started.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(started.at(i).at(0).toInt(), i + 1);
        QCOMPARE(started.at(i).at(1).toInt(), 3);
    }
    QVERIFY(!progressed.isEmpty());
    // The last progress has to reach the total, 75000 of 75000, or a progress bar would end short
    // of full.
    QCOMPARE(progressed.last().at(0).toLongLong(), plan.totalBytes());
    QCOMPARE(progressed.last().at(1).toLongLong(), plan.totalBytes());

    // The plain files are still there after encrypting, and must go before the way back is
    // planned: otherwise the content compared below could be the original and not the decrypted
    // one.
    QVERIFY(QFile::remove(path("in/a")) && QFile::remove(path("in/b/c")) &&
            QFile::remove(path("in/b/empty")));
    const BatchPlan back = BatchPlan::select({bytesOf(path("in"))}, CipherDirection::Decrypt);
    // The same job object is started again, so a finished run must leave nothing behind that
    // changes the next.
    const BatchReport right = ran(job, BatchReport::of(back), QStringLiteral("pass word"));
    QVERIFY(right.succeeded());
    QCOMPARE(readFile(path("in/b/c")), patternBytes(70000));
    QCOMPARE(readFile(path("in/b/empty")), QByteArray());
}

void TestFileBatchJob::everyPasswordTheFieldCanHoldReachesCrypt_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("files");
    // Each password runs with one file and with two, since the password and the list share one
    // input and a wrong split could show with just one of the counts.
    for (int files : {1, 2}) {
        // Returns the new row by reference so that the caller can go on filling its columns with
        // <<.
        const auto row = [files](const char* name) -> QTestData& {
            return QTest::newRow(qPrintable(QStringLiteral("%1, %2 file(s)").arg(name).arg(files)));
        };
        row("a line feed") << QStringLiteral("two\nlines") << files;
        row("a carriage return and a tab") << QStringLiteral("a\r\tb") << files;
        row("5000 bytes") << QString(5000, QLatin1Char('p')) << files;
        row("an option's name") << QStringLiteral("--paths-from") << files;
        row("another option's name") << QStringLiteral("--openssl-format") << files;
        row("blanks and quotes") << QStringLiteral(" \"say\" it  twice \"") << files;
        row("not ASCII") << QStringLiteral("Grüße, 日本") << files;
    }
}

void TestFileBatchJob::everyPasswordTheFieldCanHoldReachesCrypt()
{
    QFETCH(QString, password);
    QFETCH(int, files);
    QStringList sources;
    for (int i = 0; i < files; ++i) {
        // The sizes are 100 and 101 bytes, so two files swapped on the way would fail the
        // comparison.
        write(QStringLiteral("f%1").arg(i), 100 + i);
        sources << path(QStringLiteral("f%1").arg(i));
    }
    FileBatchJob job(m_crypt);
    const BatchReport report = ran(job, planOf(CipherDirection::Encrypt, sources), password);
    QVERIFY2(report.succeeded(), qPrintable(FileOutcomeText::viewLines(report)->destinationLine));

    // CRYPT given the same password as an argument reads what the job wrote
    // (where an argument can carry it: an option's name reads as the option).
    for (int i = 0; i < files && !password.startsWith(QLatin1String("--")); ++i) {
        // The file is removed first, so that what is read afterwards can only have come from
        // CRYPT. That run leaves the .crypt file in place, which the way back through the job
        // needs.
        QVERIFY(QFile::remove(sources.at(i)));
        QCOMPARE(ToolRun::run(testCrypt(), {"-d", password, sources.at(i) + ".crypt"},
                              shredOnlyEnvironment())
                     .exitCode,
                 0);
        QCOMPARE(readFile(sources.at(i)), patternBytes(100 + i));
    }
    // And back through the job.
    for (const QString& source : std::as_const(sources))
        QFile::remove(source);
    QStringList encrypted;
    for (const QString& source : std::as_const(sources))
        encrypted << source + ".crypt";
    // This also covers the passwords that begin with "--", which the loop above passes over: for
    // them the way back through the job is the only check of the content.
    QVERIFY(ran(job, planOf(CipherDirection::Decrypt, encrypted), password).succeeded());
    for (int i = 0; i < files; ++i)
        QCOMPARE(readFile(sources.at(i)), patternBytes(100 + i));
}

void TestFileBatchJob::noPasswordOnTheCommandLineOfALiveRun()
{
    // A stand-in that keeps what it got, then waits until the test has
    // looked at its command line.
    const ToolPaths tools = writeTool(R"(#!/bin/sh
/bin/cat > "@RECORDS@/input"
printf '%s\n' "$@" > "@RECORDS@/arguments"
/usr/bin/tr '\0' '\n' < /proc/$$/environ > "@RECORDS@/environment"
: > "@RECORDS@/started"
while [ ! -e "@RECORDS@/release" ]; do /bin/sleep 0.02; done
)");
    write("secret notes");
    // Words of this run alone, so that another test's password on a command
    // line (a peer's, say) is not taken for this one.
    const QByteArray first = QUuid::createUuid().toByteArray(QUuid::Id128);
    const QByteArray second = QUuid::createUuid().toByteArray(QUuid::Id128);
    // Two random words joined by a line feed, searched for separately below, so that a command
    // line holding just one part of the password is noticed as well.
    const QString password = QString::fromLatin1(first + "\n" + second);
    FileBatchJob job(tools);
    QSignalSpy finished(&job, &FileBatchJob::finished);
    // Started directly and not through ran(), which would block until the end: the test has to
    // look while the program is still running.
    job.start(planOf(CipherDirection::Encrypt, {path("secret notes")}), password);
    // The script makes this file after it has read its whole input and stored the arguments and
    // environment, so once it exists the records are complete and the process is alive.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(m_toolDir->filePath("started")), 10000);

    // Every process's command line, as any local user can read it.
    bool seenTheTool = false;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& pid : pids) {
        const QByteArray cmdline = readFile(QStringLiteral("/proc/%1/cmdline").arg(pid));
        // Without this the loop could pass by never having met the program. A script runs as its
        // shell with the script's path as an argument, so the path is found in the command line.
        if (cmdline.contains(bytesOf(tools.crypt)))
            seenTheTool = true;
        QVERIFY2(!cmdline.contains(first) && !cmdline.contains(second), qPrintable(pid));
    }
    QVERIFY(seenTheTool);
    // Ends the script's waiting loop. It has to come after the scan of /proc, or the program might
    // be gone before its command line was read.
    QVERIFY(writeFile(m_toolDir->filePath("release"), {}));
    QVERIFY(finished.wait(10000));

    const QByteArray secret = password.toUtf8();
    // The password's bytes run straight into the path with nothing between them, and a single NUL
    // closes the list.
    QCOMPARE(readFile(m_toolDir->filePath("input")), secret + bytesOf(path("secret notes")) + '\0');
    // One argument to a line, without the program's own name. The length given is that of the
    // UTF-8 bytes, as these are what is sent.
    QCOMPARE(readFile(m_toolDir->filePath("arguments")), "--password-from\n0\n--password-length\n" +
                                                             QByteArray::number(secret.size()) +
                                                             "\n--paths-from\n0\n-e\n");
    // SHRED is the whole environment: nothing of the test's own is passed on. There is no PATH
    // either, which is why the scripts call cat, tr and sleep by their full paths.
    QCOMPARE(readFile(m_toolDir->filePath("environment")), "SHRED=" + bytesOf(tools.shred) + "\n");
}

void TestFileBatchJob::failuresOfTheRealTool_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<CipherFailure>("failure");
    QTest::addColumn<QString>("reason");
    QTest::newRow("wrong password") << "wrong password" << CipherFailure::WrongPasswordOrDamaged
                                    << "the password is wrong, or the file is damaged";
    QTest::newRow("damaged file") << "damaged" << CipherFailure::WrongPasswordOrDamaged
                                  << "the password is wrong, or the file is damaged";
    QTest::newRow("not encrypted") << "plain" << CipherFailure::NotRecognised
                                   << "the file is not encrypted, or not in a form this "
                                      "program reads";
    // The expected reason ends in a colon and a blank because a detail follows it; the test
    // compares just the beginning.
    QTest::newRow("a folder where the result goes")
        << "folder" << CipherFailure::InputOutput << "a file could not be read or written: ";
}

void TestFileBatchJob::failuresOfTheRealTool()
{
    QFETCH(QString, kind);
    QFETCH(CipherFailure, failure);
    QFETCH(QString, reason);

    const QString plain = path(QStringLiteral("notes.txt"));
    QVERIFY(writeFile(plain, "some words\n"));
    // Encrypted by calling CRYPT directly, so that the input does not depend on the job under
    // test. The plain file is then removed, which also frees its name for the folder of the last
    // case.
    QCOMPARE(ToolRun::run(testCrypt(), {"-e", "right", plain}, shredOnlyEnvironment()).exitCode, 0);
    QVERIFY(QFile::remove(plain));
    const QString input = plain + ".crypt";
    QString password = QStringLiteral("right");
    if (kind == "wrong password") {
        password = QStringLiteral("wrong");
    } else if (kind == "damaged") {
        QByteArray bytes = readFile(input);
        // Flips the lowest bit of the third byte from the end. The size and the beginning stay as
        // they were, so the file is still recognised and fails as damaged, not as unknown.
        bytes[bytes.size() - 3] = char(bytes[bytes.size() - 3] ^ 0x01);
        QVERIFY(writeFile(input, bytes));
    } else if (kind == "plain") {
        // Begins with the same four letters as a real encrypted file but is none, so it must be
        // refused for its form and not blamed on the password.
        QVERIFY(writeFile(input, "Salt and pepper"));
    } else if (kind == "folder") {
        QVERIFY(QDir().mkdir(plain));
    }
    // Taken after the case has been set up and before the run, so that the comparison at the end
    // shows only what the run itself added or removed.
    const QStringList before = entriesOf(m_dir->path());

    FileBatchJob job(m_crypt);
    const BatchReport report = ran(job, planOf(CipherDirection::Decrypt, {input}), password);
    QCOMPARE(report.failures.size(), 1);
    QCOMPARE(report.failures.first().kind, failure);
    QCOMPARE(report.failures.first().source, bytesOf(input));
    QVERIFY2(report.failures.first().reason().startsWith(reason),
             qPrintable(report.failures.first().reason()));
    QVERIFY(report.done.isEmpty());
    // No output, and nothing else either.
    QCOMPARE(entriesOf(m_dir->path()), before);
}

void TestFileBatchJob::aMissingCryptTouchesNothing()
{
    write("x");
    write("y");
    const QString missing = path("no/CRYPT");
    FileBatchJob job(ToolPaths{missing, testShred()});
    const BatchReport report =
        ran(job, planOf(CipherDirection::Encrypt, {path("x"), path("y")}), "pw");
    // A program that cannot be started is one failure of the run, not one for each file: both
    // files count as untouched and the list of failures stays empty.
    QCOMPARE(report.wholeFailure.kind, CipherFailure::ToolNotStartable);
    QCOMPARE(report.wholeFailure.detail, missing + " is missing");
    QCOMPARE(report.untouched, 2);
    QVERIFY(report.done.isEmpty() && report.failures.isEmpty());
    QCOMPARE(entriesOf(m_dir->path()), (QStringList{"x", "y"}));
}

void TestFileBatchJob::standInsThatMisbehave_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<int>("done");
    QTest::addColumn<QStringList>("reasons"); // of the failures, in order

    // Each reads its input, says it took the list, then misbehaves.
    const QByteArray start = "/bin/cat > /dev/null\necho 'batch 2 20'\n";
    const QString noResult =
        QStringLiteral("the cipher program reported success, but the file is not there");
    // Only the file for @A@ is made, and only after both ok lines are out. For the row to hold
    // whatever the timing, results have to be looked for once the program has ended and not as its
    // lines arrive.
    QTest::newRow("an ok line for a file that is not there")
        << start + "echo 'ok 1 @A@ @A@.crypt'\necho 'ok 2 @B@ @B@.crypt'\n: > '@A@.crypt'\n"
        << 1 << QStringList{noResult};
    // The file does exist here, but the ok line names none and so does not parse. A result that
    // was not properly reported is not taken as done; code 5 for the other file gives the read or
    // write failure.
    QTest::newRow("an ok line naming no file written")
        << start + ": > '@A@.crypt'\necho 'ok 1 @A@'\necho 'failed 2 5 @B@ disk full'\n"
        << 0 << QStringList{noResult, "a file could not be read or written: disk full"};
    // The first result for a file stands: file 1 stays failed with code 3 although an ok line and
    // a matching file follow. File 2 is unaffected and gives the one done.
    QTest::newRow("a second result for the same file is not believed")
        << start + "echo 'failed 1 3 @A@ wrong'\n: > '@A@.crypt'\necho 'ok 1 @A@ @A@.crypt'\n"
                   ": > '@B@.crypt'\necho 'ok 2 @B@ @B@.crypt'\n"
        << 1 << QStringList{"the password is wrong, or the file is damaged"};
    // A "file" line says only that work began, so the second file has no result when the script
    // kills itself. It takes the reason from how the program ended, while the first, already
    // reported, stays done.
    QTest::newRow("files left unreported when it dies")
        << start + ": > '@A@.crypt'\necho 'ok 1 @A@ @A@.crypt'\necho 'file 2 10 @B@'\n"
                   "kill -SEGV $$\n"
        << 1 << QStringList{"the cipher program stopped unexpectedly"};
    // An exit code of 0 proves nothing by itself: without an ok line both files fail.
    QTest::newRow("success without a word")
        << QByteArray("/bin/cat > /dev/null\necho 'batch 2 20'\nexit 0\n") << 0
        << QStringList{noResult, noResult};
}

void TestFileBatchJob::standInsThatMisbehave()
{
    QFETCH(QByteArray, script);
    QFETCH(int, done);
    QFETCH(QStringList, reasons);
    write("a");
    write("b");
    // The paths are filled in here and not in the rows, because Qt Test calls the data function
    // before init() has made the folder, and each row gets a folder of its own.
    script.replace("@A@", bytesOf(path("a")));
    script.replace("@B@", bytesOf(path("b")));
    FileBatchJob job(writeTool("#!/bin/sh\n" + script));
    const BatchReport report =
        ran(job, planOf(CipherDirection::Encrypt, {path("a"), path("b")}), "pw");
    QCOMPARE(report.done.size(), done);
    QStringList said;
    for (const FileFailure& failure : report.failures)
        said << failure.reason();
    // Compared before the loop, which uses one index for both lists and would otherwise run past
    // the end of the expected reasons.
    QCOMPARE(said.size(), reasons.size());
    for (qsizetype i = 0; i < said.size(); ++i)
        QVERIFY2(said.at(i).startsWith(reasons.at(i)), qPrintable(said.at(i)));
    // The script that dies by a signal must not pass for a run the user cancelled.
    QVERIFY(!report.cancelled);
}

void TestFileBatchJob::filesNotTriedAreCountedWithTheirReason()
{
    // Three files encrypted in one run share its key; with a wrong password
    // the first fails, and CRYPT does not try the others.
    QStringList sources;
    for (const char* name : {"one", "two", "three"}) {
        write(QString::fromLatin1(name), 300);
        sources << path(QString::fromLatin1(name));
    }
    FileBatchJob job(m_crypt);
    // All three have to go through one run, since it is the run that gives them a common key;
    // encrypted one by one they would each be tried and fail.
    QVERIFY(ran(job, planOf(CipherDirection::Encrypt, sources), "right").succeeded());
    QStringList encrypted;
    for (const QString& source : std::as_const(sources)) {
        QVERIFY(QFile::remove(source));
        encrypted << source + ".crypt";
    }
    const QStringList before = entriesOf(m_dir->path());

    const BatchReport report = ran(job, planOf(CipherDirection::Decrypt, encrypted), "wrong");
    // One failure and two files not tried account for all three. The untried ones are just counted
    // and do not appear among the failures.
    QCOMPARE(report.failures.size(), 1);
    QCOMPARE(report.failures.first().kind, CipherFailure::WrongPasswordOrDamaged);
    QCOMPARE(report.untried, 2);
    QVERIFY(report.done.isEmpty());
    QCOMPARE(entriesOf(m_dir->path()), before);
    QVERIFY(FileOutcomeText::viewLines(report)->destinationLine.contains(
        "2 files were not tried: the password was wrong for a file encrypted with the same key"));
    QCOMPARE(FileOutcomeText::statusLine(report), "Decrypted 0 of 3 files, 1 failed, 2 not tried");
}

// Needs no display: the application object it makes has the event loop that the job's signals and
// the waits above depend on.
QTEST_GUILESS_MAIN(TestFileBatchJob)
#include "tst_FileBatchJob.moc"
