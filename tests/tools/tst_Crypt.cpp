// CRYPT as the application and other users meet it: round trips, names,
// damage, the text form, OpenSSL in both directions, the r forms, the
// password argument, and the command line.

#include "ToolRun.h"

#include <csignal>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

namespace {

// Plain bytes in one chunk of the native format. Each chunk is sealed on its own, and the last one
// may be shorter.
constexpr qsizetype kChunk = 64 * 1024;
// A full chunk as it lies in the file: the ciphertext, as long as the plain bytes, and a 16-byte
// authentication tag.
constexpr qsizetype kSealedChunk = kChunk + 16;
// The 8 bytes of the magic come first, then the version at offset 8, the passes at 9 to 12 and the
// memory in KiB at 13 to 16, both with the highest byte first. Salt bytes follow, and the first
// chunk starts at offset 65. The damage rows below address bytes by these offsets.
constexpr qsizetype kHeader = 65; // version 2, as every file is written
// Eight bytes, as long as OpenSSL's "Salted__" and equal to it in the first six, so only the last
// two tell the formats apart.
const QByteArray kNativeMagic = "Salted-V";

// Runs the test build with the environment the application gives it.
ToolRun crypt(const QStringList& arguments,
              const QProcessEnvironment& environment = shredOnlyEnvironment())
{
    return ToolRun::run(testCrypt(), arguments, environment);
}

// The native text form with every white space removed, decoded.
QByteArray decodeTextForm(const QByteArray& text)
{
    // Skips the magic, which is not encoded; the line end behind it goes with the other white
    // space. The result therefore lacks the magic, and a caller who wants the binary file has to
    // put it in front. QByteArray::fromBase64 skips characters that are not base64, so this
    // decodes but does not validate.
    QByteArray body = text.mid(8);
    body.replace('\n', "").replace('\r', "").replace(' ', "").replace('\t', "");
    return QByteArray::fromBase64(body);
}

// Breaks the base64 of a text into lines of another width and ends each line, the magic's
// included, with lineEnd. The text must be as CRYPT writes it, with a single line feed after the
// magic, because offset 9 is taken as the start of the base64. A body of 100 characters at width
// 30 gives lines of 30, 30, 30 and 10.
QByteArray rewrap(const QByteArray& text, int width, const QByteArray& lineEnd)
{
    const QByteArray body = text.mid(9).replace("\n", "");
    QByteArray out = text.left(8) + lineEnd;
    for (qsizetype i = 0; i < body.size(); i += width)
        out += body.mid(i, width) + lineEnd;
    return out;
}

// Runs the test build, but gives up on a run that has not ended after a
// minute (it is blocked, for example opening a FIFO) and kills it.
ToolRun cryptUnlessBlocked(const QStringList& arguments)
{
    // Starts with exit code -1, which is what the caller gets if the program does not start or is
    // killed below.
    ToolRun result;
    QProcess process;
    process.setProcessEnvironment(shredOnlyEnvironment());
    process.start(testCrypt(), arguments);
    if (!process.waitForStarted(-1))
        return result;
    if (!process.waitForFinished(60 * 1000)) {
        process.kill();
        // Waits for the killed process to be gone, so that it is not still running when QProcess
        // is destroyed.
        process.waitForFinished(-1);
        // A marker that callers compare with; it replaces whatever the program had written to
        // standard error until then.
        result.standardError = "blocked";
        return result;
    }
    // Only meaningful after a normal exit; a crash is told apart by the flag set on the next line.
    result.exitCode = process.exitCode();
    result.crashed = process.exitStatus() != QProcess::NormalExit;
    result.standardOutput = process.readAllStandardOutput();
    result.standardError = process.readAllStandardError();
    return result;
}

// Looks on the PATH. The tests that need the command skip themselves when it is absent, so a run
// without it still passes but leaves the exchange with OpenSSL untested.
bool hasOpenssl()
{
    return !QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty();
}

// Unlike CRYPT, openssl gets the whole environment of the test run, as it would from a user's
// shell.
ToolRun openssl(const QStringList& arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    return ToolRun::run(QStandardPaths::findExecutable(QStringLiteral("openssl")), arguments,
                        environment);
}

} // namespace

// Each test runs the program as a separate process on files in its own temporary folder, then
// judges it by exit code, output, file contents and the names left in the folder. The exit codes
// expected throughout are 2 for a command line or path that is refused, 3 for a wrong password or
// damaged data, 4 for data in no known format or with a foreign character, and 5 for an input that
// cannot be read as a file.
class TestCrypt : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void progressLines();
    void fileNames_data();
    void fileNames();
    void decryptingNeedsCryptName_data();
    void decryptingNeedsCryptName();
    void existingDestinationReplacedOnSuccess();
    void namedTemporaryOutput_data();
    void namedTemporaryOutput();
    void everyDecryptSwitchReadsEveryForm_data();
    void everyDecryptSwitchReadsEveryForm();
    void damageRefused_data();
    void damageRefused();
    void textFormIsPrintableAndWrapped();
    void textFormSurvivesReflow_data();
    void textFormSurvivesReflow();
    void textFormDamageRefused_data();
    void textFormDamageRefused();
    void strayCharactersInTexts_data();
    void strayCharactersInTexts();
    void everyByteAsAStrayByte_data();
    void everyByteAsAStrayByte();
    void opensslEncryptsCryptDecrypts_data();
    void opensslEncryptsCryptDecrypts();
    void cryptEncryptsOpensslDecrypts_data();
    void cryptEncryptsOpensslDecrypts();
    void opensslWrongPasswordRefused();
    void opensslBase64FilesRead_data();
    void opensslBase64FilesRead();
    void opensslBase64DamageRefused_data();
    void opensslBase64DamageRefused();
    void rFormsRemoveInputSilently_data();
    void rFormsRemoveInputSilently();
    void rFormKeepsInputOnFailure();
    void rFormQuotes_data();
    void rFormQuotes();
    void symbolicLinks_data();
    void symbolicLinks();
    void realBuildRoundTripAndPasswordHidden();
    void commandLine_data();
    void commandLine();
    void unusableInput_data();
    void unusableInput();
    void helpWarns();
};

void TestCrypt::roundTrip_data()
{
    QTest::addColumn<qsizetype>("size");
    QTest::addColumn<bool>("textForm");
    // Around the chunk and the 64-chunk batch boundaries.
    const QList<qsizetype> sizes = {0,
                                    1,
                                    kChunk - 1,
                                    kChunk,
                                    kChunk + 1,
                                    63 * kChunk,
                                    64 * kChunk,
                                    64 * kChunk + 1,
                                    65 * kChunk,
                                    3 * 1024 * 1024 + 7,
                                    129 * kChunk - 3};
    // Both forms share the sizes. A batch is 64 chunks or 4 MiB, so 64 * kChunk fills one exactly
    // and one byte more starts the next. 129 * kChunk - 3 needs three batches, the last holding a
    // single chunk that is 3 bytes short.
    for (const qsizetype size : sizes) {
        QTest::addRow("binary %lld", static_cast<long long>(size)) << size << false;
        QTest::addRow("text %lld", static_cast<long long>(size)) << size << true;
    }
}

// Encrypts, checks the size of the result against the format, decrypts, and compares with the
// content. The binary form goes with -e and -d, which keep their input; the text form goes with
// -er and -dr, which remove it. That is why the checks for existing files turn on textForm.
void TestCrypt::roundTrip()
{
    QFETCH(qsizetype, size);
    QFETCH(bool, textForm);
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("plain"));
    const QByteArray content = patternBytes(size);
    QVERIFY(writeFile(plain, content));

    const QString encryptSwitch = textForm ? QStringLiteral("-er") : QStringLiteral("-e");
    const QString decryptSwitch = textForm ? QStringLiteral("-dr") : QStringLiteral("-d");
    // The space in the password needs no quoting, since the arguments are passed as a list and no
    // shell splits them.
    ToolRun run = crypt({encryptSwitch, QStringLiteral("pass word"), plain});
    QCOMPARE(run.exitCode, 0);
    const QByteArray encrypted = readFile(plain + ".crypt");
    QVERIFY(encrypted.startsWith("Salted"));
    QVERIFY(encrypted.startsWith(kNativeMagic));
    QCOMPARE(QFile::exists(plain), !textForm);

    // Chunks: ceil(size / 64 KiB), and one empty chunk for empty data.
    const QByteArray binary = textForm ? kNativeMagic + decodeTextForm(encrypted) : encrypted;
    // Rounds up: 65536 bytes make 1 chunk and 65537 make 2, so the latter file has 65 + 65537 + 32
    // = 65634 bytes. Empty data still gets one chunk, a tag alone, and comes to 81 bytes.
    const qsizetype chunks = size == 0 ? 1 : (size + kChunk - 1) / kChunk;
    QCOMPARE(binary.size(), kHeader + size + 16 * chunks);

    // After -e the plain file is still there and would pass the comparison below without any
    // decryption. After -er it is already gone, so the result of the removal is ignored.
    QFile::remove(plain);
    run = crypt({decryptSwitch, QStringLiteral("pass word"), plain + ".crypt"});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(readFile(plain), content);
    QCOMPARE(QFile::exists(plain + ".crypt"), !textForm);
    // The decrypted file must not be readable by the group or by others, whatever the umask of the
    // test run.
    QCOMPARE(QFileInfo(plain).permissions() & (QFile::ReadGroup | QFile::ReadOther),
             QFile::Permissions());
}

void TestCrypt::progressLines()
{
    // 64 MiB in 16 batches: a line at most every 100 ms, however fast the
    // batches go, and "done" only once the output is in place.
    constexpr qint64 size = qint64(64) << 20;
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("p"));
    {
        QFile file(plain);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Resizing makes a file of zeros without writing 64 MiB of data first.
        QVERIFY(file.resize(size));
    }
    // Started before the process, so the measured time is never shorter than the run and the limit
    // on the number of lines cannot come out too strict.
    QElapsedTimer elapsed;
    elapsed.start();
    QProcess process;
    process.setProcessEnvironment(shredOnlyEnvironment());
    // The binary switch, because the r forms print no progress.
    process.start(testCrypt(), {QStringLiteral("-e"), QStringLiteral("x"), plain});
    QVERIFY(process.waitForStarted());
    QList<QByteArray> lines;
    bool outputInPlaceWhenDone = false;
    // Goes on after the process has ended for as long as whole lines are buffered; otherwise the
    // last lines, "done" among them, could be lost. The wait has no time limit and returns when
    // there is output or the process ends.
    while (process.state() == QProcess::Running || process.canReadLine()) {
        if (!process.canReadLine()) {
            process.waitForReadyRead(-1);
            continue;
        }
        // Drops the line feed, so that the lines can be matched and compared as they stand.
        lines << process.readLine().chopped(1);
        // The file is looked for at the moment this line is read. A later look would find it even
        // if the line had come too early.
        if (lines.last() ==
            QByteArray("progress ") + QByteArray::number(size) + ' ' + QByteArray::number(size))
            outputInPlaceWhenDone = QFile::exists(plain + ".crypt");
    }
    process.waitForFinished(-1);
    const qint64 milliseconds = elapsed.elapsed();
    QCOMPARE(process.exitCode(), 0);
    // Anything left here would be a last line without its line feed.
    QVERIFY(process.readAll().isEmpty());

    const QRegularExpression form(QStringLiteral("^progress (\\d+) (\\d+)$"));
    qint64 previous = -1;
    for (const QByteArray& line : lines) {
        const auto match = form.match(QString::fromLatin1(line));
        QVERIFY2(match.hasMatch(), line.constData());
        QCOMPARE(match.captured(2).toLongLong(), size);
        // The count of finished bytes may repeat but not fall. Starting from -1 lets the first
        // line say 0.
        QVERIFY(match.captured(1).toLongLong() >= previous);
        previous = match.captured(1).toLongLong();
    }
    // Guards the access to the first line and the subtraction of two below.
    QVERIFY(lines.size() >= 2);
    QCOMPARE(lines.first(), QByteArray("progress 0 ") + QByteArray::number(size));
    QVERIFY(outputInPlaceWhenDone);
    // Lines between the first and the last: one after a batch at most, and
    // each at least 100 ms after the one before, so no more than the run
    // lasted in tenths of a second.
    const qsizetype between = lines.size() - 2;
    // 64 MiB in batches of 4 MiB are 16 batches.
    QVERIFY(between <= 16);
    // A run of 250 ms, for example, may have printed at most 2 lines between the first and the
    // last.
    QVERIFY2(between <= milliseconds / 100,
             qPrintable(QStringLiteral("%1 lines in %2 ms").arg(between).arg(milliseconds)));

    // An empty file: the first line and the last, both "0 0".
    QVERIFY(writeFile(plain, QByteArray()));
    const ToolRun empty = crypt({QStringLiteral("-e"), QStringLiteral("x"), plain});
    QCOMPARE(empty.exitCode, 0);
    QCOMPARE(empty.standardOutput, QByteArray("progress 0 0\nprogress 0 0\n"));
}

void TestCrypt::fileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("spaces") << QStringLiteral("my secret file.txt");
    QTest::newRow("no extension") << QStringLiteral("README");
    // Only the lower-case extension counts, so this file becomes old.CRYPT.crypt and decrypts back
    // to old.CRYPT.
    QTest::newRow("capital CRYPT") << QStringLiteral("old.CRYPT");
    QTest::newRow("quotes and non-ASCII") << QStringLiteral("\"zápis\" 'x'");
    QTest::newRow("folder with spaces") << QStringLiteral("sub folder/a b");
}

void TestCrypt::fileNames()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    // Makes the folder that the last row's name contains. For the other rows the path is the
    // temporary folder, which exists already, and mkpath succeeds all the same.
    QVERIFY(QDir(dir.path()).mkpath(QFileInfo(dir.filePath(name)).path()));
    const QString plain = dir.filePath(name);
    QVERIFY(writeFile(plain, "content"));
    QCOMPARE(crypt({QStringLiteral("-e"), QStringLiteral("pw"), plain}).exitCode, 0);
    QVERIFY(QFile::exists(plain + QStringLiteral(".crypt")));
    // -e leaves the plain file in place; without the removal the last comparison could pass on the
    // old file.
    QVERIFY(QFile::remove(plain));
    QCOMPARE(crypt({QStringLiteral("-d"), QStringLiteral("pw"), plain + ".crypt"}).exitCode, 0);
    QCOMPARE(readFile(plain), QByteArray("content"));
}

void TestCrypt::decryptingNeedsCryptName_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("no extension") << QStringLiteral("data");
    QTest::newRow("capitals") << QStringLiteral("data.CRYPT");
    QTest::newRow("crypt inside") << QStringLiteral("data.crypt.bak");
    // Taking the extension off this name would leave nothing to call the output.
    QTest::newRow("only the extension") << QStringLiteral(".crypt");
}

void TestCrypt::decryptingNeedsCryptName()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("s"));
    QVERIFY(writeFile(source, "x"));
    // Makes a properly encrypted file first, so that the refusal below can only come from its name
    // and not from its content or the password.
    QCOMPARE(crypt({QStringLiteral("-e"), QStringLiteral("pw"), source}).exitCode, 0);
    QVERIFY(QFile::rename(source + ".crypt", dir.filePath(name)));
    QFile::remove(source);
    // The listing is taken once, before both switches: neither may add an output, and -dr may not
    // remove the input either.
    const QStringList before = entriesOf(dir.path());
    for (const QString& sw : {QStringLiteral("-d"), QStringLiteral("-dr")}) {
        const ToolRun run = crypt({sw, QStringLiteral("pw"), dir.filePath(name)});
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.standardError.contains("NAME.crypt"));
        QCOMPARE(entriesOf(dir.path()), before);
    }
}

// Covers both directions in turn: encryption replaces an old .crypt file, then decryption replaces
// a stale plain file. The final listing shows that no temporary file is left beside the two.
void TestCrypt::existingDestinationReplacedOnSuccess()
{
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("p"));
    QVERIFY(writeFile(plain, "new"));
    QVERIFY(writeFile(plain + ".crypt", "old"));
    QCOMPARE(crypt({QStringLiteral("-e"), QStringLiteral("pw"), plain}).exitCode, 0);
    QVERIFY(readFile(plain + ".crypt").startsWith(kNativeMagic));
    QVERIFY(writeFile(plain, "stale"));
    QCOMPARE(crypt({QStringLiteral("-d"), QStringLiteral("pw"), plain + ".crypt"}).exitCode, 0);
    QCOMPARE(readFile(plain), QByteArray("new"));
    QCOMPARE(entriesOf(dir.path()), QStringList({QStringLiteral("p"), QStringLiteral("p.crypt")}));
}

void TestCrypt::namedTemporaryOutput_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("success") << "pw" << 0;
    QTest::newRow("wrong password") << "other" << 3;
}

void TestCrypt::namedTemporaryOutput()
{
    // As on a file system without O_TMPFILE: the named temporary file is
    // renamed into place on success and removed on failure.
    QFETCH(QString, password);
    QFETCH(int, exitCode);
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("n"));
    // Three full chunks, so on success there is more than one chunk to go through the temporary
    // file.
    const QByteArray content = patternBytes(3 * kChunk);
    QVERIFY(writeFile(plain, content));
    QCOMPARE(crypt({QStringLiteral("-e"), QStringLiteral("pw"), plain}).exitCode, 0);
    // Puts a destination in place that differs from the content: success has to replace it,
    // failure has to leave it as it is.
    QVERIFY(writeFile(plain, "old"));
    QProcessEnvironment environment = shredOnlyEnvironment();
    // Asks the test build to behave as if O_TMPFILE were not supported, so that the named file is
    // used on any file system.
    environment.insert(QStringLiteral("VORNIK_CRYPT_TEST_NO_TMPFILE"), QStringLiteral("1"));
    QCOMPARE(crypt({QStringLiteral("-d"), password, plain + ".crypt"}, environment).exitCode,
             exitCode);
    // The same two names are expected after success and after failure; a leftover temporary file
    // would show here, hidden or not.
    QCOMPARE(entriesOf(dir.path()), QStringList({QStringLiteral("n"), QStringLiteral("n.crypt")}));
    QCOMPARE(readFile(plain), exitCode == 0 ? content : QByteArray("old"));
    // Only on success is the file one that CRYPT made. After a failure it is still the one the
    // test wrote.
    if (exitCode == 0)
        QCOMPARE(QFileInfo(plain).permissions() & (QFile::ReadGroup | QFile::ReadOther),
                 QFile::Permissions());
}

void TestCrypt::everyDecryptSwitchReadsEveryForm_data()
{
    QTest::addColumn<QStringList>("encrypt");
    QTest::addColumn<QString>("decrypt");
    // The native format and OpenSSL's, each as binary and as text. With the two readers that makes
    // eight rows, half of them with a reader whose r does not match the writer's.
    const QList<QStringList> writers = {
        {"-e"}, {"-er"}, {"--openssl-format", "-e"}, {"--openssl-format", "-er"}};
    for (const QStringList& writer : writers) {
        for (const QString& reader : {QStringLiteral("-d"), QStringLiteral("-dr")})
            QTest::addRow("%s, then %s", qPrintable(writer.join(' ')), qPrintable(reader))
                << writer << reader;
    }
}

void TestCrypt::everyDecryptSwitchReadsEveryForm()
{
    QFETCH(QStringList, encrypt);
    QFETCH(QString, decrypt);
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("f"));
    // Ten bytes past a chunk, so that the native format has a second, short chunk to read.
    const QByteArray content = patternBytes(kChunk + 10);
    QVERIFY(writeFile(plain, content));
    // Appending the password and path changes only the test's own copy of the list, not the row.
    QCOMPARE(crypt(encrypt << QStringLiteral("pw") << plain).exitCode, 0);
    // Gone already if an r form wrote the file; after -e it has to go, or it could stand in for
    // the decrypted output.
    QFile::remove(plain);
    QCOMPARE(crypt({decrypt, QStringLiteral("pw"), plain + ".crypt"}).exitCode, 0);
    QCOMPARE(readFile(plain), content);
}

void TestCrypt::damageRefused_data()
{
    // A file of four chunks: three full ones and a short last one.
    QTest::addColumn<QString>("damage");
    // The damage is a small command that the test splits at spaces: an operation, then an offset
    // or place, then a value. Exit code 4 is for what can be told without the password, that is an
    // unknown magic or version or a cost out of bounds. Exit code 3 is for what shows only once
    // the data is read or authenticated.
    QTest::addColumn<int>("exitCode");
    QTest::newRow("wrong password") << "password" << 3;
    QTest::newRow("magic changed") << "flip 7" << 4;
    // Version 2 with its lowest bit flipped is 3, which is unknown. Version 1, further down, is
    // known, and so the file fails only later.
    QTest::newRow("version changed") << "flip 8" << 4;
    // Offset 12 is the lowest byte of the passes, which makes them 255. Offset 13 in the next row
    // is the highest byte of the memory, which makes it enormous. Both must be refused before such
    // a cost is paid.
    QTest::newRow("passes out of bounds") << "set 12 255" << 4;
    QTest::newRow("memory out of bounds") << "set 13 255" << 4;
    // 2 passes are permitted, so the key derivation runs, but with a cost the file was not written
    // with. The key comes out wrong, and that looks like a wrong password.
    QTest::newRow("passes changed in bounds") << "set 12 2" << 3;
    QTest::newRow("salt byte") << "flip 20" << 3;
    QTest::newRow("file salt byte") << "flip 40" << 3;
    QTest::newRow("version 1 claimed") << "set 8 1" << 3;
    QTest::newRow("first ciphertext byte") << "flip 65" << 3;
    QTest::newRow("middle byte") << "flip middle" << 3;
    QTest::newRow("tag of a full chunk") << "flip 65584" << 3;
    QTest::newRow("last byte") << "flip last" << 3;
    // The three chunks that remain are whole and unchanged, so their tags alone cannot reveal the
    // loss; the missing end has to be noticed.
    QTest::newRow("cut at a chunk boundary") << "cut chunks 3" << 3;
    // A header without any chunk is damage too, since even empty data is written with one chunk.
    QTest::newRow("cut to the header") << "cut chunks 0" << 3;
    // The magic is still whole, so the format is recognised and the file counts as damaged, unlike
    // the cut to 5 bytes below.
    QTest::newRow("cut inside the header") << "cut 20" << 3;
    QTest::newRow("cut inside the last tag") << "cut tail 5" << 3;
    QTest::newRow("bytes appended") << "append" << 3;
    QTest::newRow("chunk repeated at the end") << "repeat" << 3;
    // Here and in the next row the chunks themselves are unchanged; what must be refused is their
    // place in the sequence.
    QTest::newRow("chunks swapped") << "swap" << 3;
    QTest::newRow("chunk dropped") << "drop" << 3;
    QTest::newRow("not encrypted at all") << "plain" << 4;
    QTest::newRow("too short for a magic") << "cut 5" << 4;
}

void TestCrypt::damageRefused()
{
    QFETCH(QString, damage);
    QFETCH(int, exitCode);
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("doc"));
    // 196708 bytes of content, which with the header and four tags make a file of 196837.
    const QByteArray content = patternBytes(3 * kChunk + 100);
    QVERIFY(writeFile(plain, content));
    QCOMPARE(crypt({QStringLiteral("-e"), QStringLiteral("right"), plain}).exitCode, 0);
    QByteArray bytes = readFile(plain + ".crypt");
    QCOMPARE(bytes.size(), kHeader + 4 * 16 + content.size());

    const QStringList words = damage.split(' ');
    QString password = QStringLiteral("right");
    const QString& op = words[0];
    if (op == "password") {
        password = QStringLiteral("wrong");
    } else if (op == "flip") {
        // The middle of this file is offset 98418, which lies in the second chunk.
        const qsizetype at = words[1] == "middle" ? bytes.size() / 2
                             : words[1] == "last" ? bytes.size() - 1
                                                  : words[1].toLongLong();
        // Flips the lowest bit, so the byte is sure to differ from what it was.
        bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
    } else if (op == "set") {
        bytes[words[1].toInt()] = static_cast<char>(words[2].toInt());
    } else if (op == "cut") {
        if (words[1] == "chunks")
            bytes.truncate(kHeader + words[2].toInt() * kSealedChunk);
        else if (words[1] == "tail")
            bytes.chop(words[2].toInt());
        else
            bytes.truncate(words[1].toInt());
    } else if (op == "append") {
        // The length has to be given: without it the zero bytes would end the string and nothing
        // would be appended.
        bytes.append("\0\0\0\0", 4);
    } else if (op == "repeat") {
        // Appends a copy of the second chunk behind the short last one.
        bytes.append(bytes.mid(kHeader + kSealedChunk, kSealedChunk));
    } else if (op == "swap") {
        // Both chunks are copied before either is overwritten. They are equally long, so the first
        // replacement does not move the second.
        const QByteArray first = bytes.mid(kHeader, kSealedChunk);
        const QByteArray second = bytes.mid(kHeader + kSealedChunk, kSealedChunk);
        bytes.replace(kHeader, kSealedChunk, second);
        bytes.replace(kHeader + kSealedChunk, kSealedChunk, first);
    } else if (op == "drop") {
        // Removes the second chunk, so the third follows the first directly and the end of the
        // file stays as it was.
        bytes.remove(kHeader + kSealedChunk, kSealedChunk);
    } else if (op == "plain") {
        bytes = content;
    }
    QVERIFY(writeFile(plain + ".crypt", bytes));

    // With and without an existing destination: neither is touched.
    for (const bool existing : {false, true}) {
        if (existing)
            QVERIFY(writeFile(plain, "keep me"));
        else
            QVERIFY(QFile::remove(plain));
        const QStringList before = entriesOf(dir.path());
        const ToolRun run = crypt({QStringLiteral("-d"), password, plain + ".crypt"});
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY(!run.crashed);
        // Exactly one line of message, since the caller shows it as it comes.
        QCOMPARE(run.standardError.count('\n'), 1);
        QVERIFY(run.standardError.startsWith("CRYPT: "));
        // The folder must hold the same names as before the run: no output, no temporary file, and
        // the encrypted input still there.
        QCOMPARE(entriesOf(dir.path()), before);
        if (existing)
            QCOMPARE(readFile(plain), QByteArray("keep me"));
    }
}

void TestCrypt::textFormIsPrintableAndWrapped()
{
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("t"));
    QVERIFY(writeFile(plain, patternBytes(1000)));
    // The quotes belong to the argument, since no shell takes them off; the r forms strip them
    // themselves.
    const ToolRun run = crypt({QStringLiteral("-er"), QStringLiteral("\"pw\""), plain});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.standardOutput, QByteArray());
    const QByteArray text = readFile(plain + ".crypt");
    QVERIFY(text.endsWith('\n'));
    // The final line feed is taken off first, as the split would otherwise end with an empty line.
    const QList<QByteArray> lines = text.chopped(1).split('\n');
    QCOMPARE(lines.first(), kNativeMagic);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // The general limit for a line. The check below is narrower: all base64 lines but the last
        // have 64 characters. Here 1073 bytes follow the magic, which give 1432 characters, or 22
        // full lines and one of 24.
        QVERIFY(lines[i].size() <= 76);
        if (i + 1 < lines.size())
            QCOMPARE(lines[i].size(), 64);
        // Holds whether char is signed or not: a byte of 128 or more is either negative or above
        // 126, and fails one of the two conditions.
        for (const char c : lines[i])
            QVERIFY(c > 32 && c < 127);
    }
    // Padded standard base64 of everything after the magic.
    const QByteArray body = text.mid(9).replace("\n", "");
    QCOMPARE(body.size() % 4, 0);
    // QByteArray::fromBase64 is lenient, so decoding alone would prove little. Encoding the result
    // again and getting the same text shows that it was in the standard form, padding included.
    QCOMPARE(QByteArray::fromBase64(body).toBase64(), body);
}

void TestCrypt::textFormSurvivesReflow_data()
{
    QTest::addColumn<QString>("reflow");
    // Each row names a change that the branches of the test make to the line structure only; the
    // base64 characters and their order stay as they are.
    QTest::newRow("CRLF") << "crlf";
    QTest::newRow("76 columns") << "76";
    QTest::newRow("short lines, CR only") << "cr";
    QTest::newRow("one long line") << "join";
    QTest::newRow("spaces and tabs, trailing blank lines") << "blanks";
    QTest::newRow("trailing space after the magic") << "magic space";
}

void TestCrypt::textFormSurvivesReflow()
{
    QFETCH(QString, reflow);
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("t"));
    // More than one chunk, so that the reflowed text is long enough to be decoded across a chunk
    // boundary.
    const QByteArray content = patternBytes(70000);
    QVERIFY(writeFile(plain, content));
    QCOMPARE(crypt({QStringLiteral("-er"), QStringLiteral("pw"), plain}).exitCode, 0);
    // The branches below work on the text as written, with line feeds only. With "cr" no line feed
    // is left at all, not even after the magic. With "join" the magic keeps its own line. In the
    // last branch each line but the first begins with a space and a tab, and blank lines follow
    // the end.
    QByteArray text = readFile(plain + ".crypt");
    if (reflow == "crlf")
        text.replace("\n", "\r\n");
    else if (reflow == "76")
        text = rewrap(text, 76, "\n");
    else if (reflow == "cr")
        text = rewrap(text, 10, "\r");
    else if (reflow == "join")
        text = text.left(9) + text.mid(9).replace("\n", "");
    else if (reflow == "magic space")
        text = rewrap(text, 64, " \r\n");
    else
        text = rewrap(text, 30, "\n \t") + "\n\n  \n";
    QVERIFY(writeFile(plain + ".crypt", text));
    QCOMPARE(crypt({QStringLiteral("-dr"), QStringLiteral("pw"), plain + ".crypt"}).exitCode, 0);
    QCOMPARE(readFile(plain), content);
}

void TestCrypt::textFormDamageRefused_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("quoting marks")
        << "quote" << 4 << QByteArray("not base64 (byte 0x3E on line 3)");
    // Here and in the next rows the characters are all valid base64, so the fault lies in how they
    // are arranged or in what they decode to. That is reported as damage and not as a foreign
    // character.
    QTest::newRow("cut inside a group") << "cut" << 3 << QByteArray("middle of a base64 group");
    QTest::newRow("padding in the middle")
        << "pad" << 3 << QByteArray("base64 padding: the text is damaged");
    QTest::newRow("more after the padding")
        << "after" << 3 << QByteArray("after the base64 padding");
    QTest::newRow("a character changed")
        << "change" << 3 << QByteArray("wrong password or damaged");
    // Decodes to the same bytes, but is not the one spelling of them.
    QTest::newRow("bits set before the padding")
        << "bits" << 3 << QByteArray("non-canonical base64 padding");
}

void TestCrypt::textFormDamageRefused()
{
    QFETCH(QString, damage);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, message);
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("t"));
    // Chosen for its padding: 371 bytes are 123 groups of three and 2 bytes over, which gives
    // exactly one '='. The "cut" and "bits" cases count on that.
    QVERIFY(writeFile(plain, patternBytes(298)));
    QCOMPARE(crypt({QStringLiteral("-er"), QStringLiteral("pw"), plain}).exitCode, 0);
    QByteArray text = readFile(plain + ".crypt");
    QVERIFY(text.endsWith("=\n")); // 371 bytes after the magic: one padding character
    QVERIFY(!text.endsWith("==\n"));
    if (damage == "quote")
        text.insert(text.indexOf('\n', 20) + 1, "> ");
    else if (damage == "cut")
        text.chop(3);
    else if (damage == "pad")
        text[40] = '=';
    else if (damage == "after")
        text += "QUJD\n";
    else if (damage == "bits") {
        // The character before the one '=' carries two unused bits.
        static const QByteArray alphabet =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        // The text ends in this character, '=' and a line feed, so it is the third from the end.
        const qsizetype at = text.size() - 3;
        // Flips the lowest bit of the character's value, one of the two that the decoder drops.
        text[at] = alphabet[alphabet.indexOf(text[at]) ^ 1];
    } else
        text[40] = text[40] == 'A' ? 'B' : 'A';
    // The change case that runs when no other name matched picks a letter different from the one
    // there. The text stays valid base64, and only the authentication can tell.
    QVERIFY(writeFile(plain + ".crypt", text));
    const ToolRun run = crypt({QStringLiteral("-dr"), QStringLiteral("pw"), plain + ".crypt"});
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.standardError.contains(message), run.standardError.constData());
    // -er removed the plain file, so the listing shows both that nothing was written and that -dr
    // kept its input.
    QCOMPARE(entriesOf(dir.path()), QStringList(QStringLiteral("t.crypt")));
}

void TestCrypt::strayCharactersInTexts_data()
{
    // Damage that mail and chat do to a text, in both formats: white space
    // is ignored, any other character is named with its line (exit 4),
    // however many lines surround it.
    QTest::addColumn<QStringList>("encrypt");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("message");
    const QList<QPair<const char*, QStringList>> formats = {
        {"native", {"-er"}}, {"OpenSSL format", {"--openssl-format", "-er"}}};
    for (const auto& [name, encrypt] : formats) {
        QTest::addRow("%s: space after the magic", name)
            << encrypt << "magic space" << 0 << QByteArray();
        // The line is not known here, since it depends on how long the encrypted text is; the test
        // fills it in.
        QTest::addRow("%s: mail signature", name)
            << encrypt << "signature" << 4 << QByteArray("(byte 0x2D on line %1)");
        QTest::addRow("%s: NUL", name)
            << encrypt << "nul" << 4 << QByteArray("(byte 0x00 on line 3)");
        // The mark has three bytes, and the first of them is the one reported.
        QTest::addRow("%s: byte-order mark", name)
            << encrypt << "bom" << 4 << QByteArray("(byte 0xEF on line 2)");
        QTest::addRow("%s: quoting marks", name)
            << encrypt << "quote" << 4 << QByteArray("(byte 0x3E on line 4)");
    }
}

void TestCrypt::strayCharactersInTexts()
{
    QFETCH(QStringList, encrypt);
    QFETCH(QString, damage);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, message);
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("t"));
    const QByteArray content = patternBytes(400, 5);
    QVERIFY(writeFile(plain, content));
    QCOMPARE(crypt(encrypt << QStringLiteral("\"pw\"") << plain).exitCode, 0);
    QByteArray text = readFile(plain + ".crypt");
    const auto lineStart = [&](int line) {
        qsizetype at = 0;
        for (int i = 1; i < line; ++i)
            at = text.indexOf('\n', at) + 1;
        return at;
    };
    if (damage == "magic space")
        text.insert(8, "  ");
    else if (damage == "signature") {
        // On the line after the last base64 line.
        message = message.replace("%1", QByteArray::number(text.count('\n') + 1));
        // The text ends with a line feed, so what is appended starts a new line, and its first
        // character '-' is the byte 0x2D that the message names.
        text += "-- \nA. Sender, Example Ltd.\n";
    } else if (damage == "nul")
        text.insert(lineStart(3) + 10, '\0');
    else if (damage == "bom")
        text.insert(lineStart(2), "\xEF\xBB\xBF");
    else if (damage == "quote")
        text.insert(lineStart(4), "> ");
    QVERIFY(writeFile(plain + ".crypt", text));
    // Taken after the damaged text is written, so a refusal has to leave precisely this.
    const QStringList before = entriesOf(dir.path());
    const ToolRun run = crypt({QStringLiteral("-dr"), QStringLiteral("\"pw\""), plain + ".crypt"});
    QCOMPARE(run.exitCode, exitCode);
    if (exitCode == 0) {
        QCOMPARE(readFile(plain), content);
    } else {
        QVERIFY2(run.standardError.contains(message), run.standardError.constData());
        QCOMPARE(entriesOf(dir.path()), before);
    }
}

void TestCrypt::everyByteAsAStrayByte_data()
{
    // One byte put into the middle of a base64 line: white space is skipped,
    // a base64 character or '=' spoils the data (exit 3), any other byte is
    // refused with its value and line (exit 4).
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("exitCode");
    const QByteArray whiteSpace(" \t\r\n");
    const QByteArray base64Alphabet(
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=");
    // All 256 byte values get a row: 4 are white space, 65 are base64 characters or '=', and the
    // remaining 187 are foreign. The zero byte is among the last, since QByteArray searches by
    // length and does not count a terminator.
    for (int byte = 0; byte < 256; ++byte) {
        const char c = char(byte);
        const int exitCode = whiteSpace.contains(c) ? 0 : base64Alphabet.contains(c) ? 3 : 4;
        QTest::addRow("0x%02X", byte) << byte << exitCode;
    }
}

void TestCrypt::everyByteAsAStrayByte()
{
    QFETCH(int, byte);
    QFETCH(int, exitCode);
    // Made by the first row that runs and kept for the others, which saves 255 encryptions. No row
    // may change it.
    static QByteArray encrypted;
    const QByteArray content = patternBytes(3000, 11);
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("t"));
    if (encrypted.isEmpty()) {
        QVERIFY(writeFile(plain, content));
        QCOMPARE(crypt({QStringLiteral("-er"), QStringLiteral("pw"), plain}).exitCode, 0);
        // -er has removed the plain file by now, so this row's folder ends up like those of the
        // later rows, which do not write one.
        encrypted = readFile(plain + ".crypt");
        QVERIFY(encrypted.count('\n') > 4);
    }
    // A copy, so that the byte put in here does not reach the next row.
    QByteArray text = encrypted;
    qsizetype lineThree = 0;
    for (int i = 1; i < 3; ++i)
        lineThree = text.indexOf('\n', lineThree) + 1;
    // Twenty characters into a line of 64, so the byte has base64 on both sides and is neither at
    // a line's edge nor near the padding.
    text.insert(lineThree + 20, char(byte));
    QVERIFY(writeFile(plain + ".crypt", text));

    const ToolRun run = crypt({QStringLiteral("-dr"), QStringLiteral("pw"), plain + ".crypt"});
    QCOMPARE(run.exitCode, exitCode);
    if (exitCode == 0) {
        // An inserted space, tab or line end must not change the result at all.
        QCOMPARE(readFile(plain), content);
        return;
    }
    QCOMPARE(entriesOf(dir.path()), QStringList(QStringLiteral("t.crypt")));
    // The input must be kept byte for byte, although -dr removes it on success.
    QCOMPARE(readFile(plain + ".crypt"), text);
    if (exitCode == 4) {
        // The number is padded to two digits and put in capitals, so 10 reads 0x0A. The prefix is
        // added separately and keeps its small x.
        const QByteArray expected = "(byte 0x" +
                                    QByteArray::number(byte, 16).rightJustified(2, '0').toUpper() +
                                    " on line 3)";
        QVERIFY2(run.standardError.contains(expected), run.standardError.constData());
    }
}

void TestCrypt::opensslEncryptsCryptDecrypts_data()
{
    QTest::addColumn<qsizetype>("size");
    QTest::addColumn<QString>("salt");
    QTest::addColumn<bool>("textForm");
    QTest::newRow("empty") << qsizetype(0) << QString() << false;
    // A full block of content gets a whole block of padding, so the ciphertext is 32 bytes.
    QTest::newRow("one block") << qsizetype(16) << QString() << false;
    QTest::newRow("5 MiB") << qsizetype(5 * 1024 * 1024 + 3) << QString() << false;
    // A binary file whose salt begins with a line feed, as one in 256 do.
    QTest::newRow("salt begins with LF") << qsizetype(1000) << "0a1b2c3d4e5f6071" << false;
    // In the text form white space follows the magic. Such a salt makes a binary file look like a
    // text at that point, and it must still be read as binary.
    QTest::newRow("salt begins with CR") << qsizetype(1000) << "0d1b2c3d4e5f6071" << false;
    QTest::newRow("salt begins with a space") << qsizetype(1000) << "201b2c3d4e5f6071" << false;
    QTest::newRow("salt begins with a tab") << qsizetype(1000) << "091b2c3d4e5f6071" << false;
    // The shortest binary file: 24 bytes after the magic.
    QTest::newRow("empty, salt begins with LF") << qsizetype(0) << "0a0a0a0a0a0a0a0a" << false;
    // The salt is empty here, so openssl picks a random one and writes the header itself.
    QTest::newRow("text form") << qsizetype(3000) << QString() << true;
}

// Makes a file with the openssl command, turns it into the text form if the row asks for it, and
// decrypts it with -d in either case. The form has to be recognised from the content, as the
// switch does not tell.
void TestCrypt::opensslEncryptsCryptDecrypts()
{
    if (!hasOpenssl())
        QSKIP("the openssl command is not installed");
    QFETCH(qsizetype, size);
    QFETCH(QString, salt);
    QFETCH(bool, textForm);
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("o"));
    const QByteArray content = patternBytes(size, 7);
    QVERIFY(writeFile(plain, content));
    // Gives neither an iteration count nor a digest, so openssl's defaults for -pbkdf2 apply, and
    // CRYPT has to use the same.
    QStringList arguments = {QStringLiteral("enc"),
                             QStringLiteral("-aes-256-cbc"),
                             QStringLiteral("-pbkdf2"),
                             QStringLiteral("-pass"),
                             QStringLiteral("pass:open sesame"),
                             QStringLiteral("-in"),
                             plain,
                             QStringLiteral("-out"),
                             plain + ".crypt"};
    if (!salt.isEmpty())
        arguments << QStringLiteral("-S") << salt;
    QCOMPARE(openssl(arguments).exitCode, 0);
    if (!salt.isEmpty()) {
        // With -S, OpenSSL 3 leaves out the "Salted__" header; put it back,
        // as openssl writes it for a random salt.
        QVERIFY(writeFile(plain + ".crypt", "Salted__" + QByteArray::fromHex(salt.toLatin1()) +
                                                readFile(plain + ".crypt")));
    }
    if (textForm) {
        // The text form of the same file: the magic on a line, then base64.
        const QByteArray binary = readFile(plain + ".crypt");
        QByteArray text = "Salted__\n";
        // The magic stays outside the base64, unlike in what openssl writes with -a.
        const QByteArray body = binary.mid(8).toBase64();
        for (qsizetype i = 0; i < body.size(); i += 64)
            text += body.mid(i, 64) + '\n';
        QVERIFY(writeFile(plain + ".crypt", text));
    }
    // Otherwise the comparison at the end would read the file the test itself wrote.
    QFile::remove(plain);
    const ToolRun run =
        crypt({QStringLiteral("-d"), QStringLiteral("open sesame"), plain + ".crypt"});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(readFile(plain), content);
}

void TestCrypt::cryptEncryptsOpensslDecrypts_data()
{
    QTest::addColumn<qsizetype>("size");
    QTest::addColumn<bool>("textForm");
    QTest::newRow("empty") << qsizetype(0) << false;
    // One byte short of a block, which the padding fills up; the 5 MiB row goes past the cipher's
    // 4 MiB block.
    QTest::newRow("15 bytes") << qsizetype(15) << false;
    QTest::newRow("5 MiB") << qsizetype(5 * 1024 * 1024 + 3) << false;
    QTest::newRow("text form") << qsizetype(5000) << true;
}

void TestCrypt::cryptEncryptsOpensslDecrypts()
{
    if (!hasOpenssl())
        QSKIP("the openssl command is not installed");
    QFETCH(qsizetype, size);
    QFETCH(bool, textForm);
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("o"));
    const QByteArray content = patternBytes(size, 3);
    QVERIFY(writeFile(plain, content));
    // The format option has to stand before the switch; after it, it is refused.
    const ToolRun run = crypt({QStringLiteral("--openssl-format"),
                               textForm ? QStringLiteral("-er") : QStringLiteral("-e"),
                               QStringLiteral("open sesame"), plain});
    QCOMPARE(run.exitCode, 0);
    QByteArray encrypted = readFile(plain + ".crypt");
    QVERIFY(encrypted.startsWith("Salted__"));
    if (textForm) {
        // As docs/FORMAT.md says: drop the first line, decode, put back the magic.
        QVERIFY(encrypted.startsWith("Salted__\n"));
        // openssl reads no text with a bare magic line, so the text is turned into the binary file
        // first.
        encrypted = "Salted__" + QByteArray::fromBase64(encrypted.mid(9).replace("\n", ""));
        QVERIFY(writeFile(plain + ".crypt", encrypted));
    }
    // Written under a name of its own, because after -e the plain file still exists and would hide
    // a failed decryption.
    const QString out = dir.filePath(QStringLiteral("out"));
    QCOMPARE(openssl({QStringLiteral("enc"), QStringLiteral("-d"), QStringLiteral("-aes-256-cbc"),
                      QStringLiteral("-pbkdf2"), QStringLiteral("-pass"),
                      QStringLiteral("pass:open sesame"), QStringLiteral("-in"), plain + ".crypt",
                      QStringLiteral("-out"), out})
                 .exitCode,
             0);
    QCOMPARE(readFile(out), content);
}

void TestCrypt::opensslBase64FilesRead_data()
{
    // Here the base64 is openssl's own, made with -a: it covers the whole file, magic included, so
    // no readable magic stands at the start.
    QTest::addColumn<qsizetype>("size");
    QTest::addColumn<bool>("oneLine");
    QTest::addColumn<bool>("crlf");
    QTest::addColumn<QString>("decryptSwitch");
    QTest::newRow("empty") << qsizetype(0) << false << false << "-d";
    QTest::newRow("3000 bytes") << qsizetype(3000) << false << false << "-d";
    // Longer than the decoder's text block and the cipher's 4 MiB block.
    QTest::newRow("5 MiB") << qsizetype(5 * 1024 * 1024 + 3) << false << false << "-d";
    // With -A the text has no line breaks at all, so it cannot be told from its line structure.
    QTest::newRow("one line (-A)") << qsizetype(3000) << true << false << "-d";
    QTest::newRow("CRLF line ends") << qsizetype(3000) << false << true << "-d";
    QTest::newRow("-dr") << qsizetype(3000) << false << false << "-dr";
}

void TestCrypt::opensslBase64FilesRead()
{
    if (!hasOpenssl())
        QSKIP("the openssl command is not installed");
    QFETCH(qsizetype, size);
    QFETCH(bool, oneLine);
    QFETCH(bool, crlf);
    QFETCH(QString, decryptSwitch);
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("o"));
    const QByteArray content = patternBytes(size, 5);
    QVERIFY(writeFile(plain, content));
    QStringList arguments = {QStringLiteral("enc"),     QStringLiteral("-aes-256-cbc"),
                             QStringLiteral("-pbkdf2"), QStringLiteral("-a"),
                             QStringLiteral("-pass"),   QStringLiteral("pass:open sesame"),
                             QStringLiteral("-in"),     plain,
                             QStringLiteral("-out"),    plain + ".crypt"};
    if (oneLine)
        arguments << QStringLiteral("-A");
    QCOMPARE(openssl(arguments).exitCode, 0);
    QByteArray text = readFile(plain + ".crypt");
    // The magic's 8 bytes are 64 bits and ten base64 characters hold 60, so these ten are the same
    // for any salt. The eleventh already contains two bits of it.
    QVERIFY(text.startsWith("U2FsdGVkX1"));
    // Trimmed first, so a line feed at the very end would not count as a break.
    if (oneLine)
        QVERIFY(!text.trimmed().contains('\n'));
    if (crlf)
        QVERIFY(writeFile(plain + ".crypt", text.replace("\n", "\r\n")));
    // The file has to come back from the decryption, not from the write above.
    QFile::remove(plain);
    // The r forms take the password in quotes, as the window hands it over.
    const QString password = decryptSwitch == QLatin1String("-dr")
                                 ? QStringLiteral("\"open sesame\"")
                                 : QStringLiteral("open sesame");
    const ToolRun run = crypt({decryptSwitch, password, plain + ".crypt"});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(readFile(plain), content);
}

// The texts are fixed, so these rows run without the openssl command.
void TestCrypt::opensslBase64DamageRefused_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("message");
    // "Salted_" and then "X" rather than "_": the base64 of no format.
    QTest::newRow("unknown magic") << QByteArray("U2FsdGVkX1hBQUFBQUFBQUFBQUFBQUFBQUFBQUFB\n") << 4
                                   << QByteArray("unknown format");
    QTest::newRow("stray character")
        << QByteArray("U2FsdGVkX18BAgMEBQYHCAkKCwwNDg8Q\nAAAA*AAA\n") << 4 << QByteArray("line 2");
    // The base64 itself is complete and correctly padded; what is missing is the rest of the file,
    // hence another message than for a broken group.
    QTest::newRow("cut inside the salt")
        << QByteArray("U2FsdGVkX18BAgM=\n") << 3 << QByteArray("truncated");
    QTest::newRow("incomplete group")
        << QByteArray("U2FsdGVkX18BAgMEBQYHCAkKCwwNDg8QEQ\n") << 3 << QByteArray("base64 group");
    // Ten characters are two groups of four and half of a third. The start is that of the format,
    // so this counts as a damaged file and not as an unknown one.
    QTest::newRow("only the prefix") << QByteArray("U2FsdGVkX1") << 3 << QByteArray("base64 group");
}

void TestCrypt::opensslBase64DamageRefused()
{
    QFETCH(QByteArray, text);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, message);
    QTemporaryDir dir;
    const QString encrypted = dir.filePath(QStringLiteral("o.crypt"));
    QVERIFY(writeFile(encrypted, text));
    const ToolRun run = crypt({QStringLiteral("-d"), QStringLiteral("pw"), encrypted});
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.standardError.contains(message), run.standardError.constData());
    // The input stays and no output appears, with whichever exit code.
    QCOMPARE(entriesOf(dir.path()), QStringList(QStringLiteral("o.crypt")));
}

void TestCrypt::opensslWrongPasswordRefused()
{
    if (!hasOpenssl())
        QSKIP("the openssl command is not installed");
    // Fixed salt and passwords for which the padding check does fail (CBC has
    // no authentication: about one wrong password in 256 would slip through).
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("o"));
    QVERIFY(writeFile(plain, patternBytes(100)));
    // The salt is fixed with -S because a random one would make the outcome a matter of chance:
    // now and then the wrong password would leave bytes that look like correct padding.
    QCOMPARE(
        openssl({QStringLiteral("enc"), QStringLiteral("-aes-256-cbc"), QStringLiteral("-pbkdf2"),
                 QStringLiteral("-pass"), QStringLiteral("pass:right"), QStringLiteral("-S"),
                 QStringLiteral("0102030405060708"), QStringLiteral("-in"), plain,
                 QStringLiteral("-out"), plain + ".crypt"})
            .exitCode,
        0);
    // Puts back the header that openssl leaves out when it is given the salt; without it CRYPT
    // would not know the format.
    QVERIFY(writeFile(plain + ".crypt", "Salted__" + QByteArray::fromHex("0102030405060708") +
                                            readFile(plain + ".crypt")));
    // An existing destination, to see that the refused decryption does not overwrite it.
    QVERIFY(writeFile(plain, "keep me"));
    const ToolRun run = crypt({QStringLiteral("-d"), QStringLiteral("wrong"), plain + ".crypt"});
    QCOMPARE(run.exitCode, 3);
    QCOMPARE(readFile(plain), QByteArray("keep me"));
}

void TestCrypt::rFormsRemoveInputSilently_data()
{
    // The value is what CRYPT finds in its environment as the program to destroy the input with.
    // Whatever it names, the input has to be gone afterwards, so CRYPT must remove the file itself
    // when SHRED is absent, fails or leaves it.
    QTest::addColumn<QString>("shred");
    QTest::newRow("with SHRED") << testShred();
    QTest::newRow("SHRED names no program") << QStringLiteral("/nonexistent/SHRED");
    QTest::newRow("SHRED empty") << QString();
    QTest::newRow("SHRED fails") << QStringLiteral("/bin/false");
    // Its standard output must not reach CRYPT's, which the window shows.
    QTest::newRow("SHRED talks and leaves the file") << QStringLiteral("/bin/echo");
}

// Goes there and back with the r forms. After each run exactly one file may be left, the output,
// and standard output must be empty. Standard error is not looked at.
void TestCrypt::rFormsRemoveInputSilently()
{
    QFETCH(QString, shred);
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("VRNKSource"));
    QVERIFY(writeFile(plain, patternBytes(100000)));
    ToolRun run = crypt({QStringLiteral("-er"), QStringLiteral("\"pw\""), plain},
                        shredOnlyEnvironment(shred));
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.standardOutput, QByteArray());
    QCOMPARE(entriesOf(dir.path()), QStringList(QStringLiteral("VRNKSource.crypt")));
    // Now the encrypted file is the input, and has to disappear in the same way.
    run = crypt({QStringLiteral("-dr"), QStringLiteral("\"pw\""), plain + ".crypt"},
                shredOnlyEnvironment(shred));
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.standardOutput, QByteArray());
    QCOMPARE(entriesOf(dir.path()), QStringList(QStringLiteral("VRNKSource")));
    QCOMPARE(readFile(plain), patternBytes(100000));
}

// Removal may only follow success. With a wrong password the encrypted file is the only copy left,
// as -er has removed the plain one, so losing it would lose the content.
void TestCrypt::rFormKeepsInputOnFailure()
{
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("VRNKSource"));
    QVERIFY(writeFile(plain, "text"));
    QCOMPARE(crypt({QStringLiteral("-er"), QStringLiteral("\"pw\""), plain}).exitCode, 0);
    const QByteArray encrypted = readFile(plain + ".crypt");
    const ToolRun run =
        crypt({QStringLiteral("-dr"), QStringLiteral("\"other\""), plain + ".crypt"});
    QCOMPARE(run.exitCode, 3);
    QCOMPARE(run.standardOutput, QByteArray());
    QCOMPARE(entriesOf(dir.path()), QStringList(QStringLiteral("VRNKSource.crypt")));
    QCOMPARE(readFile(plain + ".crypt"), encrypted);
}

void TestCrypt::rFormQuotes_data()
{
    // What the r forms get, and the bare password that -d must then take.
    QTest::addColumn<QString>("quoted");
    QTest::addColumn<QString>("bare");
    // One enclosing pair of quotes is taken off and nothing else. Without a pair, the argument is
    // the password as it stands.
    QTest::newRow("enclosed") << "\"pw\""
                              << "pw";
    QTest::newRow("not enclosed") << "pw"
                                  << "pw";
    QTest::newRow("quote inside") << "\"a\"b\""
                                  << "a\"b";
    // Only the outer pair goes; the inner quotes are part of the password.
    QTest::newRow("doubled quotes") << "\"\"pw\"\""
                                    << "\"pw\"";
    QTest::newRow("spaces") << "\" a b \""
                            << " a b ";
    // A lone quote is both the first and the last character, but no pair: it has to stay, or the
    // password would be empty.
    QTest::newRow("one quote only") << "\""
                                    << "\"";
    QTest::newRow("leading quote only") << "\"pw"
                                        << "\"pw";
}

// Encrypts with the quoted argument and decrypts with -d, which takes its password literally. It
// works only if the r form arrived at exactly the bare password.
void TestCrypt::rFormQuotes()
{
    QFETCH(QString, quoted);
    QFETCH(QString, bare);
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("q"));
    QVERIFY(writeFile(plain, "quoted"));
    QCOMPARE(crypt({QStringLiteral("-er"), quoted, plain}).exitCode, 0);
    QCOMPARE(crypt({QStringLiteral("-d"), bare, plain + ".crypt"}).exitCode, 0);
    QCOMPARE(readFile(plain), QByteArray("quoted"));
}

void TestCrypt::symbolicLinks_data()
{
    // The r forms remove their input: on a link that would remove the link
    // and leave the file just read. They refuse it; -e and -d read through.
    QTest::addColumn<QString>("direction");
    QTest::addColumn<int>("exitCode");
    // A usage error, given before anything is read or written, although the link leads to a valid
    // file.
    QTest::newRow("-er") << "-er" << 2;
    QTest::newRow("-dr") << "-dr" << 2;
    QTest::newRow("-e") << "-e" << 0;
    QTest::newRow("-d") << "-d" << 0;
}

void TestCrypt::symbolicLinks()
{
    QFETCH(QString, direction);
    QFETCH(int, exitCode);
    QTemporaryDir dir;
    // The target lies in a folder of its own, so an output placed beside it could be told from one
    // placed beside the link.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("real")));
    const QString target = dir.filePath(QStringLiteral("real/secret"));
    QVERIFY(writeFile(target, "plain secret"));
    // Gives the target folder both files, since -e keeps the plain one: the link can then lead to
    // whichever the row's direction reads.
    QCOMPARE(crypt({QStringLiteral("-e"), QStringLiteral("pw"), target}).exitCode, 0);
    const bool decrypting = direction.startsWith(QStringLiteral("-d"));
    const QString link =
        dir.filePath(decrypting ? QStringLiteral("link.crypt") : QStringLiteral("link"));
    QVERIFY(QFile::link(decrypting ? target + ".crypt" : target, link));
    const QByteArray targetBytes = readFile(decrypting ? target + ".crypt" : target);

    const QStringList before = entriesOf(dir.path());
    // The r forms get the quotes, the others the bare word; both mean the password the target was
    // encrypted with.
    const QString password =
        direction.endsWith('r') ? QStringLiteral("\"pw\"") : QStringLiteral("pw");
    const ToolRun run = crypt({direction, password, link});
    QCOMPARE(run.exitCode, exitCode);
    // In all rows the link has to survive as a link and its target unchanged, whether the run
    // succeeded or not.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(readFile(decrypting ? target + ".crypt" : target), targetBytes);
    if (exitCode == 0) {
        // The output takes its name and folder from the link, not from the target, and has to be a
        // file of its own.
        const QString output = decrypting ? dir.filePath(QStringLiteral("link")) : link + ".crypt";
        QVERIFY(QFileInfo::exists(output));
        QVERIFY(!QFileInfo(output).isSymLink());
    } else {
        QCOMPARE(run.standardError.count('\n'), 1);
        QVERIFY(run.standardError.contains("symbolic link"));
        QCOMPARE(entriesOf(dir.path()), before);
    }
}

void TestCrypt::realBuildRoundTripAndPasswordHidden()
{
    // The installed cost, and the builds read each other's files: the reader
    // takes the cost stored in the file.
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("r"));
    const QByteArray content = patternBytes(200000);
    QVERIFY(writeFile(plain, content));
    const QByteArray password = "hunter2-secret-word";

    QProcess process;
    // The installed CRYPT is given the installed SHRED, so no test build takes part in this first
    // run.
    process.setProcessEnvironment(shredOnlyEnvironment(realShred()));
    process.start(realCrypt(), {QStringLiteral("-e"), QString::fromLatin1(password), plain});
    QVERIFY(process.waitForStarted());
    // The first progress line comes after the password has left the
    // argument vector and before the key derivation, which takes long at the
    // installed cost: hold the process there and look at its command line.
    while (!process.canReadLine() && process.state() == QProcess::Running)
        process.waitForReadyRead(-1);
    QCOMPARE(process.readLine(), QByteArray("progress 0 200000\n"));
    ::kill(static_cast<pid_t>(process.processId()), SIGSTOP);
    // Linux shows a process's arguments here, to other users as well by default; the entry has to
    // be read while the process exists.
    const QByteArray commandLine =
        readFile(QStringLiteral("/proc/%1/cmdline").arg(process.processId()));
    ::kill(static_cast<pid_t>(process.processId()), SIGCONT);
    // An empty read would satisfy the two checks for the password's absence, so it is ruled out
    // first. The path, which must still be there, shows that it is the right command line.
    QVERIFY(!commandLine.isEmpty());
    QVERIFY(commandLine.contains(plain.toLocal8Bit()));
    QVERIFY(!commandLine.contains(password));
    // Not even the beginning of the password may remain.
    QVERIFY(!commandLine.contains("hunter"));
    // Possible only because the process has been continued; while stopped it would not end, and
    // this wait has no time limit.
    QVERIFY(process.waitForFinished(-1));
    QCOMPARE(process.exitCode(), 0);

    // The nine bytes compared from here are the version, the passes and the memory, which start
    // right behind the magic. 0x00040000 is 262144.
    const QByteArray encrypted = readFile(plain + ".crypt");
    // Version 2, 3 passes, 256 MiB (262144 KiB) in the header.
    QCOMPARE(encrypted.mid(8, 9).toHex(), QByteArray("020000000300040000"));
    QFile::remove(plain);
    // The test build reads a file with the installed cost. This takes longer than its own files
    // do, as the work depends on the header.
    QCOMPARE(
        crypt({QStringLiteral("-d"), QString::fromLatin1(password), plain + ".crypt"}).exitCode, 0);
    QCOMPARE(readFile(plain), content);

    // The other way round: a file with the cheap cost, read by the installed build, which must
    // accept it although it would not write it.
    QCOMPARE(crypt({QStringLiteral("-e"), QStringLiteral("cheap"), plain}).exitCode, 0);
    QFile::remove(plain);
    QCOMPARE(ToolRun::run(realCrypt(),
                          {QStringLiteral("-d"), QStringLiteral("cheap"), plain + ".crypt"},
                          shredOnlyEnvironment(realShred()))
                 .exitCode,
             0);
    QCOMPARE(readFile(plain), content);
}

void TestCrypt::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    // All rows but the last are mistakes and expect 2. An argument that starts with FILE is
    // replaced in the test by a path that exists, so a refusal cannot be due to a missing file.
    QTest::newRow("nothing") << QStringList() << 2;
    QTest::newRow("two arguments") << QStringList{"-e", "pw"} << 2;
    QTest::newRow("r form with two paths") << QStringList{"-er", "pw", "FILE", "more"} << 2;
    QTest::newRow("paths from a descriptor and a path")
        << QStringList{"--paths-from", "0", "-e", "pw", "FILE"} << 2;
    QTest::newRow("paths from no number") << QStringList{"--paths-from", "x", "-e", "pw"} << 2;
    QTest::newRow("paths from a descriptor in an r form")
        << QStringList{"--paths-from", "0", "-er", "pw"} << 2;
    QTest::newRow("password from a descriptor and an r form's two paths")
        << QStringList{"--password-from", "0", "-er", "FILE", "more"} << 2;
    QTest::newRow("password length without its descriptor")
        << QStringList{"--password-length", "2", "-e", "pw", "FILE"} << 2;
    // One more than 2^20, the first length that is refused.
    QTest::newRow("password length over 1 MiB")
        << QStringList{"--password-from", "0", "--password-length", "1048577", "-e", "FILE"} << 2;
    // 23 digits, where 64 bits end at 20: the number must be refused as too large and not wrap
    // round to a length that would pass.
    QTest::newRow("password length past 64 bits")
        << QStringList{"--password-from",         "0",  "--password-length",
                       "99999999999999999999999", "-e", "FILE"}
        << 2;
    QTest::newRow("password length negative")
        << QStringList{"--password-from", "0", "--password-length", "-1", "-e", "FILE"} << 2;
    // The option is the last argument, so there is no value to read behind it.
    QTest::newRow("password length missing") << QStringList{"--password-length"} << 2;
    // Options belong before the switch. The same rule is tried further down with the other
    // options.
    QTest::newRow("password length after the switch")
        << QStringList{"--password-from", "0", "-e", "--password-length", "2", "FILE"} << 2;
    QTest::newRow("plan without paths from a descriptor") << QStringList{"--plan", "-e"} << 2;
    QTest::newRow("plan with a password")
        << QStringList{"--plan", "--password-from", "0", "--paths-from", "0", "-e"} << 2;
    QTest::newRow("plan with a path argument")
        << QStringList{"--plan", "--paths-from", "0", "-e", "FILE"} << 2;
    QTest::newRow("plan of an r form") << QStringList{"--plan", "--paths-from", "0", "-er"} << 2;
    QTest::newRow("unknown switch") << QStringList{"-x", "pw", "FILE"} << 2;
    QTest::newRow("switch in capitals") << QStringList{"-E", "pw", "FILE"} << 2;
    QTest::newRow("option in the wrong place")
        << QStringList{"-er", "--openssl-format", "pw", "FILE"} << 2;
    QTest::newRow("option after a batch switch")
        << QStringList{"-e", "--openssl-format", "pw", "FILE"} << 2;
    QTest::newRow("descriptor option after the switch")
        << QStringList{"-d", "pw", "--paths-from", "0"} << 2;
    QTest::newRow("openssl format for decrypting")
        << QStringList{"--openssl-format", "-d", "pw", "FILE.crypt"} << 2;
    QTest::newRow("empty password") << QStringList{"-e", "", "FILE"} << 2;
    // Stripping the pair of quotes leaves an empty password, which must be refused like one given
    // directly.
    QTest::newRow("only quotes in r form") << QStringList{"-er", "\"\"", "FILE"} << 2;
    QTest::newRow("empty path") << QStringList{"-e", "pw", ""} << 2;
    QTest::newRow("version") << QStringList{"--version"} << 0;
}

void TestCrypt::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(QStringLiteral("FILE")), "x"));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("FILE.crypt")), "x"));
    // "more" does not match and stays as it is, which does no harm as the command is refused
    // before its paths are used.
    for (QString& argument : arguments)
        if (argument.startsWith(QStringLiteral("FILE")))
            argument = dir.filePath(argument);
    const QStringList before = entriesOf(dir.path());
    const ToolRun run = crypt(arguments);
    QCOMPARE(run.exitCode, exitCode);
    // A refused command must not have created, replaced by another name or removed anything.
    QCOMPARE(entriesOf(dir.path()), before);
    if (exitCode != 0) {
        QCOMPARE(run.standardOutput, QByteArray());
        // One line that says what is wrong, on standard error only; standard output is left to
        // programs that read it.
        QCOMPARE(run.standardError.count('\n'), 1);
    } else {
        QVERIFY(run.standardOutput.startsWith("CRYPT "));
    }
}

void TestCrypt::unusableInput_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("missing") << "missing" << 5;
    QTest::newRow("a folder") << "folder" << 5;
    QTest::newRow("a FIFO with no writer") << "fifo" << 5;
    // Six bytes are too few for a magic. In the next row all eight are there, but they match
    // neither the native one nor OpenSSL's.
    QTest::newRow("begins with Salted only") << "salted" << 4;
    QTest::newRow("unknown Salted magic") << "unknown" << 4;
}

void TestCrypt::unusableInput()
{
    QFETCH(QString, kind);
    QFETCH(int, exitCode);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("in.crypt"));
    // The "missing" kind matches no branch, so nothing is created for it.
    if (kind == "folder")
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("in.crypt")));
    else if (kind == "fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (kind == "salted")
        QVERIFY(writeFile(path, "Salted"));
    else if (kind == "unknown")
        QVERIFY(writeFile(path, "Salted-Z and more"));
    const QStringList before = entriesOf(dir.path());
    // What is no regular file has to be refused in both directions. The other two kinds are
    // ordinary files that -e would simply encrypt, so they are tried only with -d.
    const bool notAFile = kind == "missing" || kind == "folder" || kind == "fifo";
    const QStringList switches =
        notAFile ? QStringList{"-d", "-dr", "-e", "-er"} : QStringList{"-d"};
    for (const QString& sw : switches) {
        // Opening a FIFO for reading normally waits for a writer, and none comes here; the time
        // limit turns such a hang into a failure.
        const ToolRun run = cryptUnlessBlocked({sw, QStringLiteral("pw"), path});
        // Asked before the exit code, so that a hang is reported with its switch and not as an
        // unexplained -1.
        QVERIFY2(run.standardError != "blocked", qPrintable(sw));
        QCOMPARE(run.exitCode, exitCode);
        QCOMPARE(run.standardError.count('\n'), 1);
        QCOMPARE(entriesOf(dir.path()), before);
    }
}

void TestCrypt::helpWarns()
{
    const ToolRun run = crypt({QStringLiteral("--help")});
    QCOMPARE(run.exitCode, 0);
    // Runs of white space become single spaces, so a phrase is found even where the help text
    // breaks the line inside it.
    const QByteArray help = run.standardOutput.simplified();
    QVERIFY(help.contains("can be seen by other local users"));
    QVERIFY(help.contains("no authentication"));
    QVERIFY(help.contains("best effort"));
    QVERIFY(help.contains("--openssl-format"));
    // Has to agree with the count that openssl uses by default with -pbkdf2, on which the exchange
    // tests above depend.
    QVERIFY(help.contains("10 000 iterations of PBKDF2"));
}

// No window is opened, and a core application is enough for QProcess, so the tests run without a
// display.
QTEST_GUILESS_MAIN(TestCrypt)
#include "tst_Crypt.moc"
