// The job that runs CRYPT on a whole file: its name rules, its progress
// lines, its status lines, and its results with the real test build of CRYPT
// and with stand-in tools that misbehave on purpose.

#include "cipher/CipherToolRun.h"
#include "cipher/FileCipherJob.h"
#include "cipher/FileRun.h"
#include "ToolRun.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

using namespace vornik::cipher;

// The data tables below carry these types as columns. QTest keeps a cell as a metatype value, so
// addColumn and QFETCH need the types known to the metatype system.
Q_DECLARE_METATYPE(vornik::cipher::CipherDirection)
Q_DECLARE_METATYPE(vornik::cipher::CipherFailure)
Q_DECLARE_METATYPE(std::optional<vornik::cipher::FileProgress>)

namespace {

// The size for the "one full chunk" row. It is a qint64 because QTest requires a streamed cell to
// have exactly the type of its column.
constexpr qint64 chunk = 65536;

// Turns the recorded signals into values that can be compared: argument 0 is the amount done,
// argument 1 the total. The spy is read and not emptied, so a test that runs the job twice has to
// clear it in between.
QList<FileProgress> progressOf(const QSignalSpy& spy)
{
    QList<FileProgress> seen;
    for (const QList<QVariant>& arguments : spy)
        seen << FileProgress{arguments.at(0).toLongLong(), arguments.at(1).toLongLong()};
    return seen;
}

} // namespace

// QTest pairs a slot with the one of the same name ending in _data and runs it once per row, with
// init() before and cleanup() after the row. Rows therefore share no files, and a test may create,
// rename or delete whatever it likes in its own folders.
class TestFileCipherJob : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void cryptExtensionGoesByTheNameAlone_data();
    void cryptExtensionGoesByTheNameAlone();
    void destinationPaths_data();
    void destinationPaths();
    void progressLines_data();
    void progressLines();
    void statusLines_data();
    void statusLines();

    void roundTripReportsProgressToTheTotal_data();
    void roundTripReportsProgressToTheTotal();
    void passwordGoesBareAndAgreesWithCryptRunDirectly();
    void failuresOfTheRealTool_data();
    void failuresOfTheRealTool();
    void failuresOfStandIns_data();
    void failuresOfStandIns();
    void argumentsAndEnvironmentAreExactlyThese();
    void outputLinesAreSplitWhateverTheChunks();
    void aWarningIsNotTheReason();

private:
    // Gives a name inside the row's work folder and creates nothing. It may be called only between
    // init() and cleanup(), while m_dir is set.
    QString path(const QString& name) const { return m_dir->filePath(name); }
    ToolPaths writeTool(const QByteArray& script);

    // The real tools of the test build. The scripts written by writeTool() replace only the CRYPT
    // path and keep the shred path from here.
    const ToolPaths m_crypt = ToolPaths::inDirectory(QStringLiteral(VORNIK_TEST_TOOLS_DIR));
    std::unique_ptr<QTemporaryDir> m_dir;
    // Scripts and the records they write live apart from m_dir, so the work folder holds just
    // inputs and results.
    std::unique_ptr<QTemporaryDir> m_toolDir;
};

// Runs before each row, but after the _data function has filled the table. A table therefore
// cannot name these folders and has to use a placeholder such as @DIR@. If the check fails, QTest
// does not run the test body.
void TestFileCipherJob::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_toolDir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid() && m_toolDir->isValid());
}

// Dropping a QTemporaryDir deletes the folder with everything in it. QTest calls this also when a
// check has made the test body return early, so nothing is left behind by a failed row.
void TestFileCipherJob::cleanup()
{
    m_dir.reset();
    m_toolDir.reset();
}

// Installs a shell script under the name CRYPT and returns tool paths that point to it. @RECORDS@
// in the script becomes the tool folder's path, which lets the script leave notes that the test
// reads after the run.
ToolPaths TestFileCipherJob::writeTool(const QByteArray& script)
{
    QByteArray body = script;
    body.replace("@RECORDS@", QFile::encodeName(m_toolDir->path()));
    const QString tool = m_toolDir->filePath(QStringLiteral("CRYPT"));
    // QVERIFY cannot be used here: on failure it executes a plain return, which does not compile
    // in a function that returns a value.
    if (!writeFile(tool, body))
        qFatal("cannot write the stand-in tool");
    // The job refuses a tool that is not executable, so the owner needs the execute permission as
    // well as read and write.
    QFile::setPermissions(tool,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return ToolPaths{tool, m_crypt.shred};
}

// None of these paths is created, so the expected answers come from the text of the name. Two
// endings count, ".crypt" and ".age", both in lower case and with their dot: "notes.page" ends in
// the letters "age" but its extension is "page".
void TestFileCipherJob::cryptExtensionGoesByTheNameAlone_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("crypt");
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

void TestFileCipherJob::cryptExtensionGoesByTheNameAlone()
{
    QFETCH(QString, path);
    QFETCH(bool, crypt);
    QCOMPARE(hasEncryptedExtension(path), crypt);
}

// Encrypting appends ".crypt" to whatever the name is; decrypting takes one ".crypt" off the end.
// Nothing is read from the disk for these rows.
void TestFileCipherJob::destinationPaths_data()
{
    QTest::addColumn<CipherDirection>("direction");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("destination");
    const auto encrypt = CipherDirection::Encrypt;
    const auto decrypt = CipherDirection::Decrypt;
    QTest::newRow("encrypt notes.txt") << encrypt << "/d/notes.txt"
                                       << "/d/notes.txt.crypt";
    QTest::newRow("encrypt data") << encrypt << "/d/data"
                                  << "/d/data.crypt";
    // The upper-case ending does not count as the extension, so it is kept as part of the name and
    // the new one is added behind it.
    QTest::newRow("encrypt archive.CRYPT") << encrypt << "/d/archive.CRYPT"
                                           << "/d/archive.CRYPT.crypt";
    QTest::newRow("decrypt notes.txt.crypt") << decrypt << "/d/notes.txt.crypt"
                                             << "/d/notes.txt";
    // Just the last extension goes. A file encrypted twice needs two decryptions, and the first
    // must give "a.crypt", not "a".
    QTest::newRow("decrypt a.crypt.crypt") << decrypt << "/d/a.crypt.crypt"
                                           << "/d/a.crypt";
    // The blank before the dot belongs to the name and has to survive; trimming the result would
    // name a different file.
    QTest::newRow("blanks in the name") << decrypt << "/d/my notes .crypt"
                                        << "/d/my notes ";
}

void TestFileCipherJob::destinationPaths()
{
    QFETCH(CipherDirection, direction);
    QFETCH(QString, path);
    QFETCH(QString, destination);
    QCOMPARE(FileRun::of(direction, path).destination, destination);
}

void TestFileCipherJob::progressLines_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<std::optional<FileProgress>>("progress");
    // A typed empty optional, since std::nullopt has a type of its own and would not match the
    // column.
    const std::optional<FileProgress> none;
    QTest::newRow("start") << QByteArray("progress 0 1234") << std::optional(FileProgress{0, 1234});
    QTest::newRow("done") << QByteArray("progress 1234 1234")
                          << std::optional(FileProgress{1234, 1234});
    QTest::newRow("empty file") << QByteArray("progress 0 0") << std::optional(FileProgress{0, 0});
    // 4294967296 is 2 to the power of 32 and 8589934592 is twice that. Held in 32 bits both would
    // become 0, so this row fails if the numbers are ever narrowed.
    QTest::newRow("beyond 4 GiB") << QByteArray("progress 4294967296 8589934592")
                                  << std::optional(FileProgress{4294967296LL, 8589934592LL});
    // From here on the lines are malformed and must give no progress at all. The form is strict:
    // one word, one blank, two plain numbers with one blank between them, nothing after, and done
    // not above total.
    QTest::newRow("done beyond total") << QByteArray("progress 5 4") << none;
    QTest::newRow("one number") << QByteArray("progress 5") << none;
    QTest::newRow("three numbers") << QByteArray("progress 1 2 3") << none;
    QTest::newRow("negative") << QByteArray("progress -1 2") << none;
    QTest::newRow("two blanks") << QByteArray("progress  1 2") << none;
    QTest::newRow("trailing blank") << QByteArray("progress 1 2 ") << none;
    QTest::newRow("carriage return") << QByteArray("progress 1 2\r") << none;
    // The second number has 19 digits and would still fit in a qint64, whose maximum is
    // 9223372036854775807. The line is refused for its length, not because the value overflows.
    QTest::newRow("too many digits") << QByteArray("progress 1 1234567890123456789") << none;
    QTest::newRow("another word") << QByteArray("progression 1 2") << none;
    QTest::newRow("empty") << QByteArray() << none;
}

void TestFileCipherJob::progressLines()
{
    QFETCH(QByteArray, line);
    QFETCH(std::optional<FileProgress>, progress);
    QCOMPARE(FileCipherJob::parseProgressLine(line), progress);
}

void TestFileCipherJob::statusLines_data()
{
    QTest::addColumn<FileStatusLines>("lines");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("destination");
    // The blank in the name shows that paths appear in the status lines as they are, without
    // quotes or escapes.
    const QString p = QStringLiteral("/home/u/my notes.txt");
    QTest::newRow("encrypted") << FileRun::of(CipherDirection::Encrypt, p).succeededLines()
                               << "Encrypting file: /home/u/my notes.txt\n"
                               << "Encrypted to file: /home/u/my notes.txt.crypt\n";
    QTest::newRow("already encrypted")
        << FileStatusLines::alreadyEncrypted(QStringLiteral("/home/u/archive.crypt"))
        << "Encrypting (already encrypted) file: /home/u/archive.crypt\n"
        << "Encrypted (already encrypted) to file: /home/u/archive.crypt\n";
    QTest::newRow("decrypted")
        << FileRun::of(CipherDirection::Decrypt, p + ".crypt").succeededLines()
        << "Decrypting file: /home/u/my notes.txt.crypt\n"
        << "Decrypted to file: /home/u/my notes.txt\n";
    QTest::newRow("not encrypted")
        << FileRun::of(CipherDirection::Encrypt, p).failedLines(QStringLiteral("why"))
        << "Encrypting file: /home/u/my notes.txt\n"
        << "Not encrypted, file not written: /home/u/my notes.txt.crypt (why)\n";
    QTest::newRow("not decrypted")
        << FileRun::of(CipherDirection::Decrypt, p + ".crypt").failedLines(QStringLiteral("why"))
        << "Decrypting file: /home/u/my notes.txt.crypt\n"
        << "Not decrypted, file not written: /home/u/my notes.txt (why)\n";
    // Guards against filling a text in several steps. If the path were put in first, a later step
    // would take the "%1" or "%2" inside it for a place of its own and write the reason there.
    // Here path and reason both have to come out unchanged.
    QTest::newRow("a path with a place marker in it")
        << FileRun::of(CipherDirection::Encrypt, QStringLiteral("/t/%1%2"))
               .failedLines(QStringLiteral("%1"))
        << "Encrypting file: /t/%1%2\n"
        << "Not encrypted, file not written: /t/%1%2.crypt (%1)\n";
}

void TestFileCipherJob::statusLines()
{
    QFETCH(FileStatusLines, lines);
    QFETCH(QString, source);
    QFETCH(QString, destination);
    QCOMPARE(lines.sourceLine, source);
    QCOMPARE(lines.destinationLine, destination);
}

// The sizes sit at the edges: nothing at all, less than a chunk, exactly one chunk, and 9437191
// bytes, which is 144 times 65536 with 7 bytes left over, so the last piece is a short one.
void TestFileCipherJob::roundTripReportsProgressToTheTotal_data()
{
    QTest::addColumn<qint64>("size");
    QTest::newRow("empty") << qint64(0);
    QTest::newRow("one byte") << qint64(1);
    QTest::newRow("one full chunk") << chunk;
    QTest::newRow("many batches") << qint64(9 * 1024 * 1024 + 7);
}

void TestFileCipherJob::roundTripReportsProgressToTheTotal()
{
    QFETCH(qint64, size);
    const QByteArray content = patternBytes(size, int(size));
    const QString plain = path(QStringLiteral("data"));
    QVERIFY(writeFile(plain, content));

    FileCipherJob job(m_crypt);
    // The spy has to be attached before run(), because the signals are emitted while run() is
    // working and it returns only with the final result.
    QSignalSpy spy(&job, &FileCipherJob::progressed);
    const FileCipherResult encrypted = job.run(FileRun::of(CipherDirection::Encrypt, plain), "pw");
    QVERIFY2(encrypted.succeeded(), qPrintable(encrypted.failureReason()));
    QVERIFY(readFile(plain + ".crypt").startsWith("Salted"));

    // From nothing done to everything done, never backwards.
    const QList<FileProgress> seen = progressOf(spy);
    QVERIFY(!seen.isEmpty());
    // The extra parentheses keep the comma inside the braces from being read as a separator of
    // macro arguments. For the empty file first and last are both 0 of 0, so a single report is
    // enough there.
    QCOMPARE(seen.first(), (FileProgress{0, size}));
    QCOMPARE(seen.last(), (FileProgress{size, size}));
    for (qsizetype i = 1; i < seen.size(); ++i)
        QVERIFY(seen[i].done >= seen[i - 1].done && seen[i].total == size);

    // Moves the original out of the way so that the name is free for the decrypted file, and the
    // comparison below reads what the job wrote and not the old input.
    QVERIFY(QFile::rename(plain, plain + ".original"));
    // Without this the list would still hold the reports of the encryption, and last() could
    // return one of them if the decryption reported nothing.
    spy.clear();
    const FileCipherResult decrypted =
        job.run(FileRun::of(CipherDirection::Decrypt, plain + ".crypt"), "pw");
    QVERIFY2(decrypted.succeeded(), qPrintable(decrypted.failureReason()));
    QCOMPARE(readFile(plain), content);
    // The total is the input's size: here the encrypted file's.
    const qint64 encryptedSize = QFileInfo(plain + ".crypt").size();
    QCOMPARE(progressOf(spy).last(), (FileProgress{encryptedSize, encryptedSize}));
}

void TestFileCipherJob::passwordGoesBareAndAgreesWithCryptRunDirectly()
{
    // A leading blank, inner quotes and an unpaired quote at the end: anything on the way that
    // trims, quotes or splits the password would change it. The two directions below would then
    // disagree with CRYPT, which gets the same string as one plain argument.
    const QString password = QStringLiteral(" two words \"quoted\" and \"");
    const QByteArray content = patternBytes(100000);
    const QString plain = path(QStringLiteral("letter.txt"));
    QVERIFY(writeFile(plain, content));

    FileCipherJob job(m_crypt);
    QVERIFY(job.run(FileRun::of(CipherDirection::Encrypt, plain), password).succeeded());
    // The plain file is removed before each decryption, so that finding the right content
    // afterwards proves it was written anew.
    QVERIFY(QFile::remove(plain));
    // The same password given to CRYPT directly opens the file.
    const ToolRun direct = ToolRun::run(
        testCrypt(), {QStringLiteral("-d"), password, plain + ".crypt"}, shredOnlyEnvironment());
    QCOMPARE(direct.exitCode, 0);
    QCOMPARE(readFile(plain), content);

    // And the other way round: CRYPT encrypts, the job decrypts.
    QVERIFY(QFile::remove(plain + ".crypt"));
    QCOMPARE(
        ToolRun::run(testCrypt(), {QStringLiteral("-e"), password, plain}, shredOnlyEnvironment())
            .exitCode,
        0);
    QVERIFY(QFile::remove(plain));
    QVERIFY(job.run(FileRun::of(CipherDirection::Decrypt, plain + ".crypt"), password).succeeded());
    QCOMPARE(readFile(plain), content);

    // The quotes are part of the password: without them it is another one.
    QVERIFY(QFile::remove(plain));
    // The same words and blanks with just the three quote marks left out, so the quotes alone make
    // the difference. A failed decryption must also leave no plain file behind.
    const FileCipherResult unquoted =
        job.run(FileRun::of(CipherDirection::Decrypt, plain + ".crypt"),
                QStringLiteral(" two words quoted and "));
    QCOMPARE(unquoted.failure, CipherFailure::WrongPasswordOrDamaged);
    QVERIFY(!QFileInfo::exists(plain));
}

// "kind" is a key that the test body turns into a setup; "reason" is the beginning of the expected
// text. @DIR@ marks the work folder, which does not exist yet when this table is filled.
void TestFileCipherJob::failuresOfTheRealTool_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<CipherFailure>("failure");
    QTest::addColumn<QString>("reason");
    QTest::newRow("wrong password") << "wrong password" << CipherFailure::WrongPasswordOrDamaged
                                    << "the password is wrong, or the file is damaged";
    // A damaged file and a wrong password share one failure and one text: the result does not tell
    // them apart.
    QTest::newRow("damaged file") << "damaged" << CipherFailure::WrongPasswordOrDamaged
                                  << "the password is wrong, or the file is damaged";
    QTest::newRow("not encrypted") << "plain" << CipherFailure::NotRecognised
                                   << "the file is not encrypted, or not in a form this "
                                      "program reads";
    QTest::newRow("empty password to encrypt")
        << "empty password" << CipherFailure::Refused
        << "the cipher program refused it: the password is empty";
    QTest::newRow("a folder, not a file")
        << "folder" << CipherFailure::InputOutput
        << "a file could not be read or written: @DIR@/folder.crypt is not a regular file";
    QTest::newRow("tool missing")
        << "missing" << CipherFailure::ToolNotStartable
        << "the cipher program could not be started: @DIR@/CRYPT is missing";
    QTest::newRow("tool not executable")
        << "not executable" << CipherFailure::ToolNotStartable
        << "the cipher program could not be started: @DIR@/CRYPT is not an executable program";
}

void TestFileCipherJob::failuresOfTheRealTool()
{
    QFETCH(QString, kind);
    QFETCH(CipherFailure, failure);
    QFETCH(QString, reason);
    reason.replace(QStringLiteral("@DIR@"), m_dir->path());

    const QString plain = path(QStringLiteral("notes.txt"));
    QVERIFY(writeFile(plain, "some words\n"));
    // Each row starts from a good file made by the real tool with the password "right". The
    // branches below then spoil one thing, so the failure can be put down to that.
    QVERIFY(ToolRun::run(testCrypt(), {"-e", "right", plain}, shredOnlyEnvironment()).exitCode ==
            0);
    // Removing the plain file leaves the destination free. Otherwise the check for new files at
    // the end could not notice a plain file written by a failed run.
    QVERIFY(QFile::remove(plain));

    ToolPaths tools = m_crypt;
    CipherDirection direction = CipherDirection::Decrypt;
    QString password = QStringLiteral("right");
    QString input = plain + ".crypt";
    if (kind == "wrong password") {
        password = QStringLiteral("wrong");
    } else if (kind == "damaged") {
        QByteArray bytes = readFile(input);
        // Flips the lowest bit of the third byte from the end and keeps the length, so the damage
        // is as small as it can be. The cast is needed because ^ on chars gives an int.
        bytes[bytes.size() - 3] = char(bytes[bytes.size() - 3] ^ 0x01);
        QVERIFY(writeFile(input, bytes));
    } else if (kind == "plain") {
        // Shares the first four letters with the "Salted" that encrypted files begin with, and
        // then differs. A check of too few bytes would take it for an encrypted file.
        QVERIFY(writeFile(input, "Salt and pepper"));
    } else if (kind == "empty password") {
        // The one row that encrypts. It uses a new input, "data", so that its destination does not
        // exist beforehand.
        direction = CipherDirection::Encrypt;
        password.clear();
        input = path(QStringLiteral("data"));
        QVERIFY(writeFile(input, "x"));
    } else if (kind == "folder") {
        input = path(QStringLiteral("folder.crypt"));
        QVERIFY(QDir().mkdir(input));
    } else if (kind == "missing") {
        // Nothing named CRYPT is in the work folder, so the path points to a file that does not
        // exist. The next branch writes one there but, unlike writeTool(), sets no execute
        // permission.
        tools = ToolPaths::inDirectory(m_dir->path());
    } else if (kind == "not executable") {
        tools = ToolPaths::inDirectory(m_dir->path());
        QVERIFY(writeFile(tools.crypt, "#!/bin/sh\n"));
    }
    // Taken after the setup and before the run, so the files made above are counted in and any
    // leftover of the job itself shows as a difference.
    const QStringList before = entriesOf(m_dir->path());

    const FileCipherResult result =
        FileCipherJob(tools).run(FileRun::of(direction, input), password);
    QCOMPARE(result.failure, failure);
    // Compares the beginning only, with the full reason shown on failure. The table for the
    // scripts below gives the whole text instead.
    QVERIFY2(result.failureReason().startsWith(reason), qPrintable(result.failureReason()));
    // No output, and nothing else either.
    QCOMPARE(entriesOf(m_dir->path()), before);
}

// Each script is the body of a shell program that ends in one particular way. The table fixes how
// an exit status becomes a failure: 5 is InputOutput, 7 is Interrupted, and 6 and 42 both fall
// under Other.
void TestFileCipherJob::failuresOfStandIns_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<CipherFailure>("failure");
    QTest::addColumn<QString>("reason");
    // Status 0 alone is not taken as success: the destination must exist too, and this script
    // never writes it.
    QTest::newRow("success without a file")
        << QByteArray("exit 0") << CipherFailure::NoResult
        << "the cipher program reported success, but the file is not there";
    // $$ is the shell's own process number, so the script kills itself and ends by a signal,
    // without an exit status. The "CRYPT: " in front of the message is taken off before it goes
    // into the reason.
    QTest::newRow("killed by a signal")
        << QByteArray("echo 'CRYPT: ouch' >&2; kill -KILL $$") << CipherFailure::Crashed
        << "the cipher program stopped unexpectedly: ouch";
    QTest::newRow("interrupted by someone else")
        << QByteArray("exit 7") << CipherFailure::Interrupted
        << "the cipher program was interrupted";
    QTest::newRow("input/output error")
        << QByteArray("echo 'CRYPT: cannot write: No space left on device' >&2; exit 5")
        << CipherFailure::InputOutput
        << "a file could not be read or written: cannot write: No space left on device";
    // With nothing on standard error there is no message to quote, so the reason falls back to the
    // status number. The next row is also Other but has a message, and that is shown instead.
    QTest::newRow("an unknown status, silent")
        << QByteArray("exit 42") << CipherFailure::Other << "the cipher program failed: status 42";
    QTest::newRow("internal error")
        << QByteArray("echo 'CRYPT: out of memory' >&2; exit 6") << CipherFailure::Other
        << "the cipher program failed: out of memory";
}

void TestFileCipherJob::failuresOfStandIns()
{
    QFETCH(QByteArray, script);
    QFETCH(CipherFailure, failure);
    QFETCH(QString, reason);
    const QString plain = path(QStringLiteral("notes.txt"));
    QVERIFY(writeFile(plain, "words"));
    const FileCipherResult result = FileCipherJob(writeTool("#!/bin/sh\n" + script + "\n"))
                                        .run(FileRun::of(CipherDirection::Encrypt, plain), "pw");
    QCOMPARE(result.failure, failure);
    QCOMPARE(result.failureReason(), reason);
}

void TestFileCipherJob::argumentsAndEnvironmentAreExactlyThese()
{
    // The script notes its argument count and arguments one per line, then the environment.
    // /proc/$$/environ holds what the shell was started with, not what it set itself. tr is called
    // by its full path because the job passes no PATH. The last command creates the destination,
    // without which the job would report NoResult. The raw string leaves \0 and \n for the shell's
    // commands to interpret.
    const ToolPaths tools = writeTool(R"(#!/bin/sh
printf '%s\n' "$#" "$1" "$2" "$3" > "@RECORDS@/arguments"
/usr/bin/tr '\0' '\n' < /proc/$$/environ > "@RECORDS@/environment"
: > "$3.crypt"
)");
    // Looks like a switch, a quoted word and another switch. It must arrive as one argument, which
    // the count of 3 below confirms.
    const QString password = QStringLiteral("-e \"a b\" --help");
    QVERIFY(writeFile(path(QStringLiteral("-notes")), "x"));
    // A relative name goes to the tool as an absolute path, so that a name
    // beginning with "-" can never read as a switch.
    const QString relative = QDir::current().relativeFilePath(path(QStringLiteral("-notes")));
    const FileCipherResult result =
        FileCipherJob(tools).run(FileRun::of(CipherDirection::Encrypt, relative), password);
    QVERIFY2(result.succeeded(), qPrintable(result.failureReason()));

    // Count, switch, password, then the absolute path, although the job was given the relative
    // one.
    const QByteArray expected = "3\n-e\n" + password.toUtf8() + "\n" +
                                QFile::encodeName(path(QStringLiteral("-notes"))) + "\n";
    QCOMPARE(readFile(m_toolDir->filePath(QStringLiteral("arguments"))), expected);
    // Comparing the whole content shows that SHRED is the single variable passed on and nothing is
    // inherited from the test's own environment.
    QCOMPARE(readFile(m_toolDir->filePath(QStringLiteral("environment"))),
             "SHRED=" + QFile::encodeName(m_crypt.shred) + "\n");
}

// The script writes "progress 1", waits, then writes "0 20" and a line end, which must arrive as
// the one line "progress 10 20". The line of 100000 x's is dropped as a whole, without losing the
// line after it. The final "progress 20 20" has no line end and is delivered all the same.
void TestFileCipherJob::outputLinesAreSplitWhateverTheChunks()
{
    // Lines arrive in pieces, one far too long, the last without its end.
    const ToolPaths tools = writeTool(R"(#!/bin/sh
printf 'progress 1'; /bin/sleep 0.05; printf '0 20\nnoise\n'
/usr/bin/head -c 100000 /dev/zero | /usr/bin/tr '\0' 'x'; printf '\nprogress 15 20\n'
printf 'progress 20 20'
: > "$3.crypt"
)");
    QVERIFY(writeFile(path(QStringLiteral("f")), "x"));
    CipherToolRun run;
    // With collecting off the lines are still signalled one by one, but the outcome keeps no copy
    // of the output, as the last check on this run confirms.
    run.setCollectsStandardOutput(false);
    QList<QByteArray> lines;
    // Connected before start() so that no early line is missed.
    connect(&run, &CipherToolRun::standardOutputLine, this,
            [&](const QByteArray& line) { lines << line; });
    run.start(tools.crypt, {"-e", "pw", path(QStringLiteral("f"))}, shredOnlyEnvironment());
    QVERIFY(run.waitForExit());
    QCOMPARE(lines,
             (QList<QByteArray>{"progress 10 20", "noise", "progress 15 20", "progress 20 20"}));
    QVERIFY(run.outcome().standardOutput.isEmpty());

    FileCipherJob job(tools);
    QSignalSpy spy(&job, &FileCipherJob::progressed);
    QVERIFY(job.run(FileRun::of(CipherDirection::Encrypt, path(QStringLiteral("f"))), "pw")
                .succeeded());
    // The same script through the job: "noise" is a complete line but not a progress line, so four
    // lines give three reports.
    QCOMPARE(progressOf(spy), (QList<FileProgress>{{10, 20}, {15, 20}, {20, 20}}));
}

void TestFileCipherJob::aWarningIsNotTheReason()
{
    // The real CRYPT where memory cannot be locked (RLIMIT_MEMLOCK 0; root
    // also loses CAP_IPC_LOCK, which ignores the limit): it warns first on
    // standard error, then gives the reason of the failure.
    const QByteArray withoutLockedMemory =
        ::geteuid() == 0 ? "/usr/bin/setpriv --bounding-set=-ipc_lock /usr/bin/prlimit --memlock=0"
                         : "/usr/bin/prlimit --memlock=0";
    // exec replaces the shell by the limited CRYPT, so its exit status reaches the job directly,
    // and "$@" passes the arguments on without splitting them again.
    const ToolPaths tools = writeTool("#!/bin/sh\nexec " + withoutLockedMemory + " " +
                                      QFile::encodeName(m_crypt.crypt) + " \"$@\"\n");
    const QString folder = path(QStringLiteral("folder"));
    QVERIFY(QDir().mkdir(folder));
    // A trial run to see whether the limit takes effect on this machine. Without the warning in
    // front there would be nothing to tell apart, so the test is skipped and not passed. A folder
    // as input makes CRYPT fail after the warning.
    const ToolRun direct = ToolRun::run(tools.crypt, {"-e", "pw", folder});
    if (!direct.standardError.contains("CRYPT: warning: cannot lock memory"))
        QSKIP("memory can be locked here whatever the limit");

    const FileCipherResult result =
        FileCipherJob(tools).run(FileRun::of(CipherDirection::Encrypt, folder), "pw");
    QCOMPARE(result.failure, CipherFailure::InputOutput);
    // The reason has to end with the tool's later message. Only the end is compared because the
    // job puts its own words in front.
    QVERIFY2(result.failureReason().endsWith(folder + QStringLiteral(" is not a regular file")),
             qPrintable(result.failureReason()));
}

// Runs the tests with a QCoreApplication, so no display is needed. The .moc file is included
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestFileCipherJob)
#include "tst_FileCipherJob.moc"
