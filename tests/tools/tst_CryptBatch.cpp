// CRYPT with several files in one run: each file on its own, one key
// derivation for all, every outcome on its own line.

#include "ToolRun.h"

#include <algorithm>
#include <csignal>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

namespace {

// Drives the CRYPT program as a separate process and judges it by what a caller can observe: exit
// code, output lines, standard error, and the files and modes left in a temporary folder. Most
// tests write plain files, encrypt them in one or more runs, remove the originals and decrypt, so
// that a file found afterwards must come from the decryption. runCrypt collects a finished run
// into a BatchRun, while tests that need another environment or must act during the run start the
// process differently. The offsets here let tests compare header fields directly in the encrypted
// bytes.
constexpr qsizetype kSaltAt = 17;
constexpr qsizetype kSaltSize = 16;
// The file salt follows the run's salt directly: 17 + 16 = 33. With its 32 bytes the payload
// begins at offset 65.
constexpr qsizetype kFileSaltAt = 33;
constexpr qsizetype kFileSaltSize = 32;

struct BatchRun
{
    int exitCode = -1;
    // Standard output, progress lines left out, each file's lines together
    // (see byFile()).
    QList<QByteArray> lines;
    QByteArray lastProgress;
    QByteArray standardError;
};

// The file number a line is about; 0 for the batch line.
qint64 fileNumberOf(const QByteArray& line)
{
    return line.startsWith("batch ") ? 0 : line.split(' ').value(1).toLongLong();
}

// A file's outcome may come after later files' "file" lines (outputs on a
// disk are flushed several at once); outcomes keep the list's order, each
// after its own "file" line. The lines grouped by file, in the order they
// came within each file; empty when that order is broken.
QList<QByteArray> byFile(const QList<QByteArray>& lines)
{
    qint64 lastOutcome = 0;
    for (const QByteArray& line : lines) {
        if (line.startsWith("batch ") || line.startsWith("file "))
            continue;
        if (fileNumberOf(line) <= lastOutcome)
            return {};
        lastOutcome = fileNumberOf(line);
    }
    QList<QByteArray> grouped = lines;
    std::stable_sort(grouped.begin(), grouped.end(), [](const QByteArray& a, const QByteArray& b) {
        return fileNumberOf(a) < fileNumberOf(b);
    });
    return grouped;
}

// Runs the test build with `input` on its standard input.
BatchRun runCrypt(const QStringList& arguments, const QByteArray& input = {},
                  const QString& program = testCrypt())
{
    BatchRun run;
    QProcess process;
    process.setProcessEnvironment(shredOnlyEnvironment());
    process.start(program, arguments);
    if (!process.waitForStarted(-1))
        return run;
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(-1);
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        if (line.startsWith("progress "))
            run.lastProgress = line;
        else if (!line.isEmpty())
            run.lines << line;
    }
    run.lines = byFile(run.lines);
    run.standardError = process.readAllStandardError();
    return run;
}

QByteArray nulSeparated(const QStringList& paths)
{
    QByteArray bytes;
    // Each path is ended by a NUL, the last one too. NUL is the one byte a path cannot contain,
    // whereas a line feed can be part of a name.
    for (const QString& path : paths)
        bytes += QFile::encodeName(path) + '\0';
    return bytes;
}

QByteArray vectorBytes(const QString& name)
{
    const QByteArray text = readFile(QStringLiteral(VORNIK_TEST_DATA_DIR "/vectors/") + name);
    // The marker is 18 bytes long with its line feed, so decoding starts on the line after it.
    // fromBase64 skips line breaks within the text.
    return QByteArray::fromBase64(text.mid(text.indexOf("encrypted-base64:\n") + 18));
}

int modeOf(const QString& path)
{
    struct stat st
    {
    };
    // The mask keeps the permission, set-ID and sticky bits and drops the file type. A failed stat
    // gives -1, which equals no real mode.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

} // namespace

class TestCryptBatch : public QObject
{
    Q_OBJECT

private slots:
    void threeFilesRoundTrip();
    void identicalPlaintextsDiffer();
    void versionsMixedInOneRun();
    void oneDerivationPerSalt();
    void failingFileLeavesOthersDone_data();
    void failingFileLeavesOthersDone();
    void longListThroughDescriptor();
    void interruptionKeepsFinishedFiles();
    void smallFilesDoneBeforeLargeOneBegins();
    void inputInMissingFolderNamedAsMissing();
    void firstFailureIsTheExitStatus_data();
    void firstFailureIsTheExitStatus();
    void filesOfARefusedKeyUntried_data();
    void filesOfARefusedKeyUntried();
};

void TestCryptBatch::threeFilesRoundTrip()
{
    QTemporaryDir dir;
    const QStringList paths = {dir.filePath(QStringLiteral("empty")),
                               dir.filePath(QStringLiteral("three chunks")),
                               dir.filePath(QStringLiteral("note.txt"))};
    const QList<QByteArray> contents = {{}, patternBytes(3 * 65536 + 7), "a note\n"};
    qint64 total = 0;
    for (int i = 0; i < 3; ++i) {
        QVERIFY(writeFile(paths[i], contents[i]));
        total += contents[i].size();
    }

    BatchRun run = runCrypt(QStringList{QStringLiteral("-e"), QStringLiteral("pw")} + paths);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.standardError, QByteArray());
    const QByteArray escapedMiddle = QFile::encodeName(paths[1]).replace(' ', "\\x20");
    const QList<QByteArray> expected = {
        "batch 3 " + QByteArray::number(total),
        "file 1 0 " + QFile::encodeName(paths[0]),
        "ok 1 " + QFile::encodeName(paths[0]) + ' ' + QFile::encodeName(paths[0]) + ".crypt",
        "file 2 " + QByteArray::number(contents[1].size()) + ' ' + escapedMiddle,
        "ok 2 " + escapedMiddle + ' ' + escapedMiddle + ".crypt",
        "file 3 7 " + QFile::encodeName(paths[2]),
        "ok 3 " + QFile::encodeName(paths[2]) + ' ' + QFile::encodeName(paths[2]) + ".crypt",
    };
    QCOMPARE(run.lines, expected);
    QCOMPARE(run.lastProgress,
             "progress " + QByteArray::number(total) + ' ' + QByteArray::number(total));

    // One salt and cost for the run, a file salt of each file's own.
    QList<QByteArray> encrypted;
    for (const QString& path : paths) {
        encrypted << readFile(path + ".crypt");
        QCOMPARE(modeOf(path + ".crypt"), 0600);
        QCOMPARE(encrypted.last().at(8), '\x02');
        QVERIFY(QFile::remove(path));
    }
    for (int i = 1; i < 3; ++i) {
        QCOMPARE(encrypted[i].mid(9, kSaltAt - 9 + kSaltSize),
                 encrypted[0].mid(9, kSaltAt - 9 + kSaltSize));
        QVERIFY(encrypted[i].mid(kFileSaltAt, kFileSaltSize) !=
                encrypted[0].mid(kFileSaltAt, kFileSaltSize));
    }

    QStringList encryptedPaths;
    for (const QString& path : paths)
        encryptedPaths << path + ".crypt";
    run = runCrypt(QStringList{QStringLiteral("-d"), QStringLiteral("pw")} + encryptedPaths);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.lines.size(), 7);
    // Each ok line names what it wrote: the name without .crypt.
    QCOMPARE(run.lines[2],
             "ok 1 " + QFile::encodeName(encryptedPaths[0]) + ' ' + QFile::encodeName(paths[0]));
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(readFile(paths[i]), contents[i]);
        QCOMPARE(modeOf(paths[i]), 0600);
    }
}

void TestCryptBatch::identicalPlaintextsDiffer()
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a"));
    const QString b = dir.filePath(QStringLiteral("b"));
    const QByteArray content = patternBytes(70000);
    QVERIFY(writeFile(a, content));
    QVERIFY(writeFile(b, content));
    QCOMPARE(runCrypt({QStringLiteral("-e"), QStringLiteral("pw"), a, b}).exitCode, 0);
    const QByteArray first = readFile(a + ".crypt");
    const QByteArray second = readFile(b + ".crypt");
    // Equal lengths are needed for the comparison of the last 64 bytes below to set matching
    // positions side by side.
    QCOMPARE(first.size(), second.size());
    // Same salt, other keys: no chunk of one equals the other's.
    const qsizetype payload = kFileSaltAt + kFileSaltSize;
    // The first 33 bytes end just before the file salt, so everything up to there is shared by the
    // run.
    QCOMPARE(first.left(kFileSaltAt), second.left(kFileSaltAt));
    QVERIFY(first.mid(payload, 64) != second.mid(payload, 64));
    QVERIFY(first.right(64) != second.right(64));

    // The same file again in another run: another salt as well.
    QCOMPARE(runCrypt({QStringLiteral("-e"), QStringLiteral("pw"), a}).exitCode, 0);
    // The second run replaced a.crypt, but `first` still holds the bytes read before it.
    QVERIFY(readFile(a + ".crypt").mid(kSaltAt, kSaltSize) != first.mid(kSaltAt, kSaltSize));
}

void TestCryptBatch::versionsMixedInOneRun()
{
    // A stored version 1 file, one of version 2 from another run and one of
    // this run's kind: three salts, one run.
    QTemporaryDir dir;
    const QString old = dir.filePath(QStringLiteral("old.crypt"));
    QVERIFY(writeFile(old, vectorBytes(QStringLiteral("native-binary-short.txt"))));
    QCOMPARE(readFile(old).at(8), '\x01');
    const QString other = dir.filePath(QStringLiteral("other"));
    const QString recent = dir.filePath(QStringLiteral("recent"));
    QVERIFY(writeFile(other, "other run"));
    QVERIFY(writeFile(recent, "recent run"));
    // The stored file opens only with the password it was made with, and a run takes one password
    // for all its files, so the two new files use it as well.
    const QString password = QStringLiteral("correct horse battery staple");
    QCOMPARE(runCrypt({QStringLiteral("-e"), password, other}).exitCode, 0);
    QCOMPARE(runCrypt({QStringLiteral("-e"), password, recent}).exitCode, 0);
    QVERIFY(QFile::remove(other));
    QVERIFY(QFile::remove(recent));

    const BatchRun run =
        runCrypt({QStringLiteral("-d"), password, old, other + ".crypt", recent + ".crypt"});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(readFile(dir.filePath(QStringLiteral("old"))),
             QByteArray("The quick brown fox jumps over the lazy dog."));
    QCOMPARE(readFile(other), QByteArray("other run"));
    QCOMPARE(readFile(recent), QByteArray("recent run"));
}

void TestCryptBatch::oneDerivationPerSalt()
{
    // Three files written in one run need one Argon2id run; read back with
    // a version 1 file and a file of another run among them, three (one per
    // salt), however many files share a salt.
    QTemporaryDir dir;
    QStringList batch;
    for (const char* name : {"a", "b", "c"}) {
        batch << dir.filePath(QString::fromLatin1(name));
        // Each file contains its own name, which is why the third one is expected to read "c" at
        // the end.
        QVERIFY(writeFile(batch.last(), name));
    }
    const QString other = dir.filePath(QStringLiteral("other"));
    QVERIFY(writeFile(other, "other"));
    const QString password = QStringLiteral("correct horse battery staple");
    QProcessEnvironment counting = shredOnlyEnvironment();
    // Makes the test build write one line to standard error for each derivation. Comparing that
    // stream as a whole counts them and also rules out any other message.
    counting.insert(QStringLiteral("VORNIK_CRYPT_TEST_SHOW_DERIVATIONS"), QStringLiteral("1"));
    const QByteArray derivation = "CRYPT: test: Argon2id derivation\n";

    ToolRun run =
        ToolRun::run(testCrypt(), QStringList{QStringLiteral("-e"), password} + batch, counting);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.standardError, derivation);
    QCOMPARE(runCrypt({QStringLiteral("-e"), password, other}).exitCode, 0);

    const QString old = dir.filePath(QStringLiteral("old.crypt"));
    QVERIFY(writeFile(old, vectorBytes(QStringLiteral("native-binary-short.txt"))));
    // Files sharing a salt are kept apart on purpose of the count: the order is batch, old, batch,
    // other, batch. Remembering only the latest key would take five derivations here; three
    // requires keeping the key of every salt met.
    QStringList encrypted = {batch[0] + ".crypt", old, batch[1] + ".crypt", other + ".crypt",
                             batch[2] + ".crypt"};
    for (const QString& path : batch + QStringList{other})
        QVERIFY(QFile::remove(path));
    run = ToolRun::run(testCrypt(), QStringList{QStringLiteral("-d"), password} + encrypted,
                       counting);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.standardError, derivation.repeated(3));
    QCOMPARE(readFile(batch[2]), QByteArray("c"));
}

void TestCryptBatch::failingFileLeavesOthersDone_data()
{
    // The expected code is checked twice: as the exit code of the whole run and as the number in
    // the second file's `failed` line.
    QTest::addColumn<QString>("damage");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("a changed byte") << "flip" << 3;
    QTest::newRow("cut short") << "cut" << 3;
    QTest::newRow("not encrypted") << "plain" << 4;
    QTest::newRow("missing") << "missing" << 5;
    QTest::newRow("a folder") << "folder" << 5;
    QTest::newRow("named without .crypt") << "name" << 2;
}

void TestCryptBatch::failingFileLeavesOthersDone()
{
    QFETCH(QString, damage);
    QFETCH(int, exitCode);
    QTemporaryDir dir;
    QStringList plain;
    for (const char* name : {"one", "two", "three"}) {
        plain << dir.filePath(QString::fromLatin1(name));
        // The size is taken after the append, so the files get patterns 1, 2 and 3. The checks at
        // the end rely on these numbers.
        QVERIFY(writeFile(plain.last(), patternBytes(100000, plain.size())));
    }
    QCOMPARE(runCrypt(QStringList{QStringLiteral("-e"), QStringLiteral("pw")} + plain).exitCode, 0);
    QStringList encrypted;
    for (const QString& path : plain) {
        encrypted << path + ".crypt";
        QVERIFY(QFile::remove(path));
    }
    // The second file is spoilt; an old file where its output would go stays.
    QString& bad = encrypted[1];
    QByteArray bytes = readFile(bad);
    if (damage == "flip")
        bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x20);
    else if (damage == "cut")
        bytes.chop(100);
    else if (damage == "plain")
        bytes = "just text";
    // Runs for every row; where the damage is not to the content, it writes back the same bytes
    // before the file is removed, replaced or renamed.
    QVERIFY(writeFile(bad, bytes));
    if (damage == "missing") {
        QVERIFY(QFile::remove(bad));
    } else if (damage == "folder") {
        QVERIFY(QFile::remove(bad));
        QVERIFY(QDir().mkdir(bad));
    } else if (damage == "name") {
        QVERIFY(QFile::rename(bad, plain[1] + ".CRYPT"));
        // `bad` refers to the list's own element, so this also changes the argument passed to the
        // run and the name expected in its messages.
        bad = plain[1] + ".CRYPT";
    }
    // The original was removed above, so this is a new file at the very path the second output
    // would take.
    QVERIFY(writeFile(plain[1], "keep me"));

    const BatchRun run =
        runCrypt(QStringList{QStringLiteral("-d"), QStringLiteral("pw")} + encrypted);
    QCOMPARE(run.exitCode, exitCode);
    // The failing file also gets two lines, `file` and `failed`, so results stand at indexes 2, 4
    // and 6 in every row.
    QCOMPARE(run.lines.size(), 7);
    QVERIFY(run.lines[2].startsWith("ok 1 "));
    QVERIFY2(run.lines[4].startsWith("failed 2 " + QByteArray::number(exitCode) + ' ' +
                                     QFile::encodeName(bad) + ' '),
             run.lines[4].constData());
    QVERIFY(run.lines[6].startsWith("ok 3 "));
    QCOMPARE(run.standardError.count('\n'), 1);
    QVERIFY(run.standardError.startsWith("CRYPT: " + QFile::encodeName(bad) + ": "));

    QCOMPARE(readFile(plain[0]), patternBytes(100000, 1));
    QCOMPARE(readFile(plain[1]), QByteArray("keep me"));
    QCOMPARE(readFile(plain[2]), patternBytes(100000, 3));
    // Nothing else: no temporary file is left behind.
    QCOMPARE(entriesOf(dir.path()).size(), damage == "missing" ? 5 : 6);
}

void TestCryptBatch::longListThroughDescriptor()
{
    // A name that a line format could not carry plainly: a space, a line
    // feed, a backslash and a letter beyond ASCII.
    QTemporaryDir dir;
    QStringList paths;
    const QByteArray awkward = "odd name\n\\\xc3\xa9";
    for (int i = 0; i < 400; ++i) {
        const QByteArray name = i == 7 ? awkward : "file-" + QByteArray::number(i);
        paths << QFile::decodeName(QFile::encodeName(dir.path()) + '/' + name);
        QVERIFY(writeFile(paths.last(), QByteArray::number(i)));
    }

    // Password and list on standard input: nothing secret in the arguments.
    BatchRun run =
        runCrypt({QStringLiteral("--password-from"), QStringLiteral("0"),
                  QStringLiteral("--paths-from"), QStringLiteral("0"), QStringLiteral("-e")},
                 "secret\n" + nulSeparated(paths));
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.lines.size(), 1 + 2 * 400);
    QCOMPARE(run.lines[0].left(10), QByteArray("batch 400 "));
    const QByteArray escaped = QFile::encodeName(dir.path()) + "/odd\\x20name\\x0a\\\\\\xc3\\xa9";
    QCOMPARE(run.lines[1 + 2 * 7], "file 8 1 " + escaped);
    QCOMPARE(run.lines[2 + 2 * 7], "ok 8 " + escaped + ' ' + escaped + ".crypt");

    QStringList encrypted;
    for (const QString& path : paths) {
        encrypted << path + ".crypt";
        QVERIFY(QFile::remove(path));
    }
    // The password as an argument, the list on standard input, a final NUL left out.
    run = runCrypt({QStringLiteral("--paths-from"), QStringLiteral("0"), QStringLiteral("-d"),
                    QStringLiteral("secret")},
                   nulSeparated(encrypted).chopped(1));
    QCOMPARE(run.exitCode, 0);
    for (int i = 0; i < 400; ++i)
        QCOMPARE(readFile(paths[i]), QByteArray::number(i));

    // An empty list is a run of nothing.
    run = runCrypt({QStringLiteral("--paths-from"), QStringLiteral("0"), QStringLiteral("-e"),
                    QStringLiteral("secret")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.lines, QList<QByteArray>{"batch 0 0"});
}

void TestCryptBatch::interruptionKeepsFinishedFiles()
{
    // The first file has the test build's cheap cost; the next two the
    // installed one, each with a salt of its own, so the run is still busy
    // deriving when the first file's output is in place.
    QTemporaryDir dir;
    QStringList plain;
    for (const char* name : {"cheap", "costly", "costly too"}) {
        plain << dir.filePath(QString::fromLatin1(name));
        QVERIFY(writeFile(plain.last(), name));
    }
    QCOMPARE(runCrypt({QStringLiteral("-e"), QStringLiteral("pw"), plain[0]}).exitCode, 0);
    for (int i = 1; i < 3; ++i)
        QCOMPARE(runCrypt({QStringLiteral("-e"), QStringLiteral("pw"), plain[i]}, {}, realCrypt())
                     .exitCode,
                 0);
    for (const QString& path : plain)
        QVERIFY(QFile::remove(path));

    // runCrypt returns only after the program has ended, so the process is handled here directly
    // to signal it midway.
    QProcess process;
    process.setProcessEnvironment(shredOnlyEnvironment());
    process.start(realCrypt(), {QStringLiteral("-d"), QStringLiteral("pw"), plain[0] + ".crypt",
                                plain[1] + ".crypt", plain[2] + ".crypt"});
    QVERIFY(process.waitForStarted(-1));
    QByteArray output;
    // Output can arrive in pieces, so it is gathered until the first result shows. The state check
    // ends the loop if the program stops early, and the check below then fails.
    while (!output.contains("ok 1 ") && process.state() == QProcess::Running) {
        process.waitForReadyRead(-1);
        output += process.readAllStandardOutput();
    }
    QVERIFY(output.contains("ok 1 "));
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    QVERIFY(process.waitForFinished(-1));
    // The remaining output is needed to tell whether the third file was finished before the signal
    // took effect.
    output += process.readAllStandardOutput();
    if (output.contains("ok 3 "))
        QSKIP("the run ended before the signal came");
    QCOMPARE(process.exitCode(), 7);
    QVERIFY(process.readAllStandardError().contains("the file in progress was not written"));
    QCOMPARE(readFile(plain[0]), QByteArray("cheap"));
    QVERIFY(!QFile::exists(plain[2]));
    // Three .crypt files and the first output make four. The second file may or may not have been
    // finished when the signal came, so its output is counted only if present; a leftover
    // temporary file would exceed the sum.
    QCOMPARE(entriesOf(dir.path()).size(), 4 + int(QFile::exists(plain[1])));
}

void TestCryptBatch::smallFilesDoneBeforeLargeOneBegins()
{
    // On a disk, outputs wait to be flushed together; but once a file that
    // takes long begins, those before it are in place and reported, so that
    // an interruption during it keeps them. The build tree is on a disk where
    // the temporary folder may be in memory.
    QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/crypt-batch-XXXXXX"));
    QVERIFY(dir.isValid());
    QStringList paths;
    for (const char* name : {"a", "b", "large"})
        paths << dir.filePath(QString::fromLatin1(name));
    QVERIFY(writeFile(paths[0], "a") && writeFile(paths[1], "b"));
    {
        QFile large(paths[2]);
        QVERIFY(large.open(QIODevice::WriteOnly) && large.resize(qint64(4) << 30));
    }
    QProcess process;
    process.setProcessEnvironment(shredOnlyEnvironment());
    process.start(testCrypt(), QStringList{QStringLiteral("-e"), QStringLiteral("pw")} + paths);
    QVERIFY(process.waitForStarted(-1));
    QByteArray output;
    while (!output.contains("file 3 ") && process.state() == QProcess::Running) {
        process.waitForReadyRead(-1);
        output += process.readAllStandardOutput();
    }
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    QVERIFY(process.waitForFinished(-1));
    output += process.readAllStandardOutput();
    if (output.contains("ok 3 "))
        QSKIP("the run ended before the signal came");
    QCOMPARE(process.exitCode(), 7);
    QVERIFY2(output.contains("\nok 1 ") && output.contains("\nok 2 "), output.constData());
    QCOMPARE(entriesOf(dir.path()),
             (QStringList{QStringLiteral("a"), QStringLiteral("a.crypt"), QStringLiteral("b"),
                          QStringLiteral("b.crypt"), QStringLiteral("large")}));
}

void TestCryptBatch::inputInMissingFolderNamedAsMissing()
{
    // The reason is the input's, as in a run of that file alone, not the
    // folder's that the output would have gone into.
    QTemporaryDir dir;
    const QString present = dir.filePath(QStringLiteral("a"));
    const QString missing = dir.filePath(QStringLiteral("gone/b"));
    QVERIFY(writeFile(present, "a"));
    const BatchRun run = runCrypt({QStringLiteral("-e"), QStringLiteral("pw"), present, missing});
    QCOMPARE(run.exitCode, 5);
    QVERIFY2(run.lines.last().startsWith("failed 2 5 " + QFile::encodeName(missing) +
                                         " cannot open " + QFile::encodeName(missing)),
             run.lines.last().constData());
    QVERIFY(QFile::exists(present + ".crypt"));
}

void TestCryptBatch::firstFailureIsTheExitStatus_data()
{
    // A shell's `CRYPT -e pw a b && rm a b` must not remove a file that was
    // not encrypted: the first failure, wherever it is, is the exit status.
    QTest::addColumn<QString>("spoilt");
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("first missing") << "missing" << 0 << 5;
    QTest::newRow("first a folder") << "folder" << 0 << 5;
    QTest::newRow("last missing") << "missing" << 2 << 5;
    QTest::newRow("first empty name") << "empty" << 0 << 2;
}

void TestCryptBatch::firstFailureIsTheExitStatus()
{
    QFETCH(QString, spoilt);
    QFETCH(int, at);
    QFETCH(int, exitCode);
    QTemporaryDir dir;
    QStringList paths;
    for (const char* name : {"a", "b", "c"}) {
        paths << dir.filePath(QString::fromLatin1(name));
        QVERIFY(writeFile(paths.last(), name));
    }
    QVERIFY(QFile::remove(paths[at]));
    if (spoilt == "folder")
        QVERIFY(QDir().mkdir(paths[at]));
    else if (spoilt == "empty")
        paths[at].clear();
    const BatchRun run = runCrypt(QStringList{QStringLiteral("-e"), QStringLiteral("pw")} + paths);
    QCOMPARE(run.exitCode, exitCode);
    for (int i = 0; i < paths.size(); ++i)
        QCOMPARE(QFile::exists(paths[i] + ".crypt"), i != at);
}

void TestCryptBatch::filesOfARefusedKeyUntried_data()
{
    // Files 1, 2 and 4 come from one run (one salt and cost), file 3 from
    // another run with another password.
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QList<QByteArray>>("outcomes");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("the other run's password")
        << QByteArray("other") << QString()
        << QList<QByteArray>{"failed 1 3", "untried 2", "ok 3", "untried 4"} << 3;
    QTest::newRow("the first run's password")
        << QByteArray("pw") << QString() << QList<QByteArray>{"ok 1", "ok 2", "failed 3 3", "ok 4"}
        << 3;
    // The first file's key is right, so its damage past its first chunk
    // says nothing of the key.
    QTest::newRow("first file damaged past its first chunk")
        << QByteArray("pw") << "late"
        << QList<QByteArray>{"failed 1 3", "ok 2", "failed 3 3", "ok 4"} << 3;
    // The first file's own salt does not hold, so its first chunk fails; its
    // key is refused, but a key proven right before is never refused.
    QTest::newRow("second file's first chunk damaged after the first opened")
        << QByteArray("pw") << "second"
        << QList<QByteArray>{"ok 1", "failed 2 3", "failed 3 3", "ok 4"} << 3;
}

void TestCryptBatch::filesOfARefusedKeyUntried()
{
    QFETCH(QByteArray, password);
    QFETCH(QString, damage);
    QFETCH(QList<QByteArray>, outcomes);
    QFETCH(int, exitCode);
    QTemporaryDir dir;
    QStringList plain;
    for (const char* name : {"one", "two", "three", "four"}) {
        plain << dir.filePath(QString::fromLatin1(name));
        QVERIFY(writeFile(plain.last(), patternBytes(200000, plain.size())));
    }
    QCOMPARE(runCrypt({QStringLiteral("-e"), QStringLiteral("pw"), plain[0], plain[1], plain[3]})
                 .exitCode,
             0);
    QCOMPARE(runCrypt({QStringLiteral("-e"), QStringLiteral("other"), plain[2]}).exitCode, 0);
    QStringList encrypted;
    for (const QString& path : plain) {
        encrypted << path + ".crypt";
        QVERIFY(QFile::remove(path));
    }
    if (damage == "late" || damage == "second") {
        const QString& spoilt = encrypted[damage == "late" ? 0 : 1];
        QByteArray bytes = readFile(spoilt);
        const qsizetype at = damage == "late" ? bytes.size() - 10 : 100;
        bytes[at] = static_cast<char>(bytes[at] ^ 1);
        QVERIFY(writeFile(spoilt, bytes));
    }

    const BatchRun run =
        runCrypt({QStringLiteral("--password-from"), QStringLiteral("0"),
                  QStringLiteral("--paths-from"), QStringLiteral("0"), QStringLiteral("-d")},
                 password + '\0' + nulSeparated(encrypted));
    QCOMPARE(run.exitCode, exitCode);
    QList<QByteArray> seen;
    QList<QByteArray> started;
    for (const QByteArray& line : run.lines) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields[0] == "file")
            started << fields[1];
        else if (fields[0] == "ok" || fields[0] == "untried")
            seen << fields[0] + ' ' + fields[1];
        else if (fields[0] == "failed")
            seen << fields[0] + ' ' + fields[1] + ' ' + fields[2];
        if (fields[0] == "untried") {
            // The file that failed, by its number; no file line of its own.
            QCOMPARE(fields.size(), 4);
            QCOMPARE(fields[2], QFile::encodeName(encrypted[fields[1].toInt() - 1]));
            QCOMPARE(fields[3], QByteArray("1"));
        }
    }
    QCOMPARE(seen, outcomes);
    for (int i = 0; i < outcomes.size(); ++i) {
        QCOMPARE(started.contains(QByteArray::number(i + 1)), !outcomes[i].startsWith("untried"));
        QCOMPARE(QFile::exists(plain[i]), outcomes[i].startsWith("ok"));
    }
    // One line on standard error for each file that failed or was not tried.
    const auto failures = std::count_if(outcomes.begin(), outcomes.end(),
                                        [](const QByteArray& o) { return !o.startsWith("ok"); });
    QCOMPARE(run.standardError.count('\n'), failures);
}

// Supplies main without needing a display. The moc output is included below because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCryptBatch)
#include "tst_CryptBatch.moc"
