// CRYPT --plan: for each path, the file a run would write and whether
// something is in its way, or why the run would refuse the path; no password,
// nothing written.

#include "ToolRun.h"
#include "tools/crypt/LineProtocol.h"

#include <fcntl.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

namespace protocol = vornik::crypt::protocol;

namespace {

// The outcome of one run. The exit code stays -1 when the program could not be started or ended by
// a crash, which matches no status the tests expect.
struct PlanRun
{
    int exitCode = -1;
    QList<QByteArray> lines;
    QByteArray standardError;
};

// Starts the test build with --plan before the given options, writes the paths to its standard
// input, each ended by a NUL, and waits for it to end. The options must therefore name descriptor
// 0 as the source of the paths, as both lists below do.
PlanRun plan(const QStringList& options, const QList<QByteArray>& paths)
{
    PlanRun run;
    QProcess process;
    process.setProcessEnvironment(shredOnlyEnvironment());
    process.start(testCrypt(), QStringList{QStringLiteral("--plan")} + options);
    if (!process.waitForStarted(-1))
        return run;
    for (const QByteArray& path : paths)
        process.write(path + '\0');
    // Closing the channel gives the child its end of input. A child still reading paths would
    // otherwise never finish, and the wait below has no time limit.
    process.closeWriteChannel();
    process.waitForFinished(-1);
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.lines = process.readAllStandardOutput().split('\n');
    // Splitting "a\n" gives "a" and an empty piece, and splitting no output gives one empty piece.
    // Dropping that piece makes the size of the list the number of lines printed, 0 for a silent
    // run.
    if (!run.lines.isEmpty() && run.lines.last().isEmpty())
        run.lines.removeLast();
    run.standardError = process.readAllStandardError();
    return run;
}

const QStringList kEncrypt = {QStringLiteral("--paths-from"), QStringLiteral("0"),
                              QStringLiteral("-e")};
const QStringList kDecrypt = {QStringLiteral("--paths-from"), QStringLiteral("0"),
                              QStringLiteral("-d")};

QByteArray bytesOf(const QString& path)
{
    return QFile::encodeName(path);
}

// A file named by its bytes, which need not be UTF-8.
bool writeByName(const QByteArray& path, const QByteArray& content)
{
    // Opened with the raw bytes, because a name such as caf\xe9 may not survive a trip through
    // QString and back.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // A short write counts as a failure, like an error of -1.
    const bool written = ::write(fd, content.constData(), size_t(content.size())) == content.size();
    // close comes first in the condition, so the descriptor is released even when the write fell
    // short.
    return ::close(fd) == 0 && written;
}

} // namespace

class TestCryptPlan : public QObject
{
    Q_OBJECT

private slots:
    void destinationStates_data();
    void destinationStates();
    void refusedPaths_data();
    void refusedPaths();
    void namesAsBytes();
    void otherFormatsAndDecrypting();
};

void TestCryptPlan::destinationStates_data()
{
    // A folder with few files is looked at file by file, one with many
    // through its listing: both tell the same.
    QTest::addColumn<int>("siblings");
    // This row leaves 9 entries in the folder: five sources and four things in the way. The next
    // row adds 30 sources and makes it 39.
    QTest::newRow("few files") << 0;
    QTest::newRow("a listing's worth") << 30;
}

void TestCryptPlan::destinationStates()
{
    QFETCH(int, siblings);
    QTemporaryDir dir;
    QList<QByteArray> paths;
    // The order matters: the list of expected states further down is matched to these names by
    // position.
    for (const char* name : {"absent", "file", "link", "dangling", "folder"}) {
        paths << bytesOf(dir.filePath(QString::fromLatin1(name)));
        QVERIFY(writeFile(QFile::decodeName(paths.last()), name));
    }
    QVERIFY(writeFile(dir.filePath(QStringLiteral("file.crypt")), "old"));
    // Two links stand in the way, one to a file that is there and one to a missing target. Both
    // must be reported as "exists", so the link itself counts; a check that followed links would
    // call the dangling one absent.
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("file")),
                        dir.filePath(QStringLiteral("link.crypt"))));
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("nowhere")),
                        dir.filePath(QStringLiteral("dangling.crypt"))));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.crypt")));
    for (int i = 0; i < siblings; ++i) {
        paths << bytesOf(dir.filePath(QStringLiteral("sibling%1").arg(i)));
        QVERIFY(writeFile(QFile::decodeName(paths.last()), "s"));
    }
    const QStringList before = entriesOf(dir.path());

    const PlanRun run = plan(kEncrypt, paths);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.standardError, QByteArray());
    QCOMPARE(run.lines.size(), paths.size());
    const QList<QByteArray> states = {"absent", "exists", "exists", "exists", "blocked"};
    for (int i = 0; i < paths.size(); ++i) {
        // Paths past the first five are siblings, which have nothing in their way.
        const QByteArray state = i < states.size() ? states[i] : QByteArray("absent");
        // Numbers count from 1, so the second path gives "plan 2 DIR/file DIR/file.crypt exists".
        // The paths are compared unescaped, which relies on the temporary folder's own path
        // needing no escapes.
        QCOMPARE(run.lines[i], "plan " + QByteArray::number(i + 1) + ' ' + paths[i] + ' ' +
                                   paths[i] + ".crypt " + state);
    }
    QCOMPARE(entriesOf(dir.path()), before);
}

void TestCryptPlan::refusedPaths_data()
{
    // What the run would refuse at once, with the status and words it would
    // end that file with; the paths around it are planned all the same.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("reason");
    QTest::newRow("missing") << "missing" << kEncrypt << 5 << QByteArray("No such file");
    QTest::newRow("a folder") << "folder" << kEncrypt << 5 << QByteArray("is not a regular file");
    QTest::newRow("a FIFO") << "fifo" << kEncrypt << 5 << QByteArray("is not a regular file");
    QTest::newRow("unreadable") << "unreadable" << kEncrypt << 5 << QByteArray("Permission denied");
    QTest::newRow("decrypting a name without .crypt")
        << "plain" << kDecrypt << 2 << QByteArray("must be named NAME.crypt");
    // Taking the suffix off this name would leave nothing to call the decrypted file.
    QTest::newRow("decrypting .crypt alone")
        << "dot-crypt" << kDecrypt << 2 << QByteArray("must be named NAME.crypt");
    QTest::newRow("an empty path") << "empty" << kEncrypt << 2 << QByteArray("the path is empty");
}

void TestCryptPlan::refusedPaths()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, reason);
    if (kind == "unreadable" && ::geteuid() == 0)
        QSKIP("root reads every file");
    QTemporaryDir dir;
    const bool decrypting = options.contains(QStringLiteral("-d"));
    // The good file needs a name that fits the direction, since decrypting refuses one without
    // .crypt. Its content is a single "g" either way, so a plan does not depend on the file
    // holding real encrypted data.
    const QString good =
        dir.filePath(decrypting ? QStringLiteral("good.crypt") : QStringLiteral("good"));
    QVERIFY(writeFile(good, "g"));
    // For "missing" no branch below applies, and the path stays without a file.
    QString bad = dir.filePath(kind);
    if (kind == "folder") {
        QVERIFY(QDir(dir.path()).mkdir(kind));
    } else if (kind == "fifo") {
        QCOMPARE(::mkfifo(QFile::encodeName(bad).constData(), 0600), 0);
    } else if (kind == "unreadable") {
        QVERIFY(writeFile(bad, "u"));
        QVERIFY(QFile::setPermissions(bad, QFileDevice::WriteOwner));
    } else if (kind == "plain") {
        QVERIFY(writeFile(bad, "p"));
    } else if (kind == "dot-crypt") {
        bad = dir.filePath(QStringLiteral(".crypt"));
        QVERIFY(writeFile(bad, "c"));
    } else if (kind == "empty") {
        // An empty path reaches the program as a lone NUL between the two good paths.
        bad.clear();
    }
    const QStringList before = entriesOf(dir.path());

    // The same good path goes before and after the bad one. Its second answer must be number 3,
    // which shows that a refusal neither ends the run nor drops out of the count.
    const PlanRun run = plan(options, {bytesOf(good), bytesOf(bad), bytesOf(good)});
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.lines.size(), 3);
    QVERIFY(run.lines[0].startsWith("plan 1 "));
    QVERIFY2(run.lines[1].startsWith("failed 2 " + QByteArray::number(exitCode) + ' ' +
                                     protocol::escapeName(bytesOf(bad).toStdString()).c_str()),
             run.lines[1].constData());
    QVERIFY2(run.lines[1].contains(reason), run.lines[1].constData());
    QVERIFY(run.lines[2].startsWith("plan 3 "));
    QCOMPARE(run.standardError.count('\n'), 1);
    QCOMPARE(entriesOf(dir.path()), before);
}

void TestCryptPlan::namesAsBytes()
{
    // Names that are not UTF-8, or hold a space, a line feed or a backslash,
    // go in as bytes and come back escaped; unescaped, they are the bytes.
    QTemporaryDir dir;
    const QByteArray folder = bytesOf(dir.path());
    const QList<QByteArray> names = {"caf\xe9.txt", "two words",           "line\nfeed",
                                     "back\\slash", "\\x41 not an escape", "tab\there"};
    QList<QByteArray> paths;
    for (const QByteArray& name : names) {
        paths << folder + '/' + name;
        QVERIFY(writeByName(paths.last(), "n"));
    }
    QVERIFY(writeByName(folder + "/caf\xe9.txt.crypt", "old"));

    const PlanRun run = plan(kEncrypt, paths);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.lines.size(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        // Splitting at spaces yields exactly five fields only if the spaces inside names were
        // escaped; a bare "two words" would give more.
        const QList<QByteArray> fields = run.lines[i].split(' ');
        QCOMPARE(fields.size(), 5);
        QCOMPARE(fields[0], QByteArray("plan"));
        QCOMPARE(fields[1], QByteArray::number(i + 1));
        QCOMPARE(fields[2], QByteArray(protocol::escapeName(paths[i].toStdString()).c_str()));
        const auto source = protocol::unescapeName(fields[2].toStdString());
        const auto destination = protocol::unescapeName(fields[3].toStdString());
        QVERIFY(source && destination);
        QCOMPARE(QByteArray::fromStdString(*source), paths[i]);
        QCOMPARE(QByteArray::fromStdString(*destination), paths[i] + ".crypt");
        // Only the first name had its .crypt file made above.
        QCOMPARE(fields[4], QByteArray(i == 0 ? "exists" : "absent"));
    }
    // The loop takes its expected values from escapeName itself, so these fixed spellings pin the
    // form down independently. In the last one the backslash is doubled, which keeps a name
    // containing the text \x41 from being read back as "A".
    QVERIFY(run.lines[0].contains("caf\\xe9.txt"));
    QVERIFY(run.lines[2].contains("line\\x0afeed"));
    QVERIFY(run.lines[3].contains("back\\\\slash"));
    QVERIFY(run.lines[4].contains("\\\\x41\\x20not"));
    // Done while the folder still exists, by bytes, as the names include one that is not UTF-8.
    removeEntriesByBytes(dir.path());
}

void TestCryptPlan::otherFormatsAndDecrypting()
{
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("letter"));
    QVERIFY(writeFile(plain, "l"));
    QVERIFY(writeFile(plain + ".crypt", "encrypted"));
    // The OpenSSL format leads to the same destination name as the native one.
    PlanRun run =
        plan(QStringList{QStringLiteral("--openssl-format")} + kEncrypt, {bytesOf(plain)});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.lines, QList<QByteArray>{"plan 1 " + bytesOf(plain) + ' ' + bytesOf(plain) +
                                          ".crypt exists"});
    run = plan(kDecrypt, {bytesOf(plain + ".crypt")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.lines, QList<QByteArray>{"plan 1 " + bytesOf(plain) + ".crypt " + bytesOf(plain) +
                                          " exists"});
    // No paths: nothing to say.
    run = plan(kDecrypt, {});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.lines, QList<QByteArray>());
}

QTEST_GUILESS_MAIN(TestCryptPlan)
#include "tst_CryptPlan.moc"
