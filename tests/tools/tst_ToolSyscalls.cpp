// What the real CRYPT and SHRED ask of the kernel, as strace sees it: the
// output is flushed to disk before it is linked or renamed into place, SHRED
// flushes each pass before the next and before the unlink, and a plan reads
// each folder's listing once instead of looking at every destination.

#include "ToolRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kTracedCalls = QStringLiteral(
    "trace=openat,write,pwrite64,writev,fsync,fdatasync,linkat,rename,renameat,renameat2,"
    "unlink,unlinkat,stat,lstat,newfstatat,statx,access,faccessat,faccessat2,getdents64");

struct Traced
{
    int exitCode = -1;
    QList<QByteArray> lines; // one system call each, in the order they began
};

// Runs `program` under strace -f (every thread), file descriptors shown with
// their paths (-y), with `input` on its standard input.
Traced traced(const QString& folder, const QString& program, const QStringList& arguments,
              const QProcessEnvironment& environment = shredOnlyEnvironment(),
              const QByteArray& input = {})
{
    Traced result;
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty())
        return result;
    const QString log = folder + QStringLiteral("/../trace.log");
    QProcess process;
    // LeakSanitizer cannot run under ptrace and fails the traced program at its
    // end; the sanitizer build checks these programs for leaks in its other tests.
    QProcessEnvironment tracedEnvironment = environment;
    tracedEnvironment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    process.setProcessEnvironment(tracedEnvironment);
    process.start(strace,
                  QStringList{QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-y"),
                              QStringLiteral("-s"), QStringLiteral("256"), QStringLiteral("-o"),
                              log, QStringLiteral("-e"), kTracedCalls, program} +
                      arguments);
    if (!process.waitForStarted(-1))
        return result;
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(-1);
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // "PID call(arguments" begins a call. A call that another thread's call
    // interrupted ends in "<unfinished ...>" and goes on in a later line
    // "PID <... call resumed>rest": the two are joined, in the place where
    // the call began.
    static const QRegularExpression begins(QStringLiteral("^\\d+ +\\w+\\("));
    static const QRegularExpression resumed(QStringLiteral("^(\\d+) +<\\.\\.\\. \\w+ resumed>"));
    const QByteArray unfinished = " <unfinished ...>";
    QHash<QByteArray, qsizetype> pending; // thread id -> its unfinished call
    for (const QByteArray& line : readFile(log).split('\n')) {
        const QString text = QString::fromUtf8(line);
        const QByteArray thread = line.left(line.indexOf(' '));
        if (begins.match(text).hasMatch()) {
            QByteArray call = line.mid(line.indexOf(' ')).trimmed();
            if (call.endsWith(unfinished)) {
                call.chop(unfinished.size());
                pending.insert(thread, result.lines.size());
            }
            result.lines << call;
        } else if (const QRegularExpressionMatch match = resumed.match(text);
                   match.hasMatch() && pending.contains(thread)) {
            result.lines[pending.take(thread)] += line.mid(match.capturedLength());
        }
    }
    QFile::remove(log);
    return result;
}

qsizetype lastIndexBefore(const QList<QByteArray>& lines, qsizetype before,
                          const std::function<bool(const QByteArray&)>& matches)
{
    for (qsizetype i = before - 1; i >= 0; --i)
        if (matches(lines[i]))
            return i;
    return -1;
}

// Checks that the output that ends up at `destination` was written, then
// flushed, then put in place: its last write comes before an fsync of it, and
// that before the link or rename that names it.
void checkFlushedBeforePlaced(const QList<QByteArray>& lines, const QString& destination)
{
    // Named by its path, or by its folder's descriptor and its name there.
    const QByteArray path = QFile::encodeName(destination);
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folder = path.left(slash);
    const QByteArray byPath = '"' + path + '"';
    const QByteArray byFolder = '<' + folder + ">, \"" + path.mid(slash + 1) + '"';
    qsizetype placed = -1;
    for (qsizetype i = 0; i < lines.size() && placed < 0; ++i)
        if ((lines[i].startsWith("linkat(") || lines[i].startsWith("rename")) &&
            (lines[i].contains(byPath) || lines[i].contains(byFolder)))
            placed = i;
    QVERIFY2(placed >= 0, qPrintable("no link or rename to " + destination));

    // How the output's descriptor is shown: "<the unnamed file's path>" from
    // the open that made it, or "<the temporary name>".
    QByteArray marker;
    const QByteArray& place = lines[placed];
    if (place.startsWith("rename")) {
        const qsizetype from = place.indexOf('"') + 1;
        const QByteArray source = place.mid(from, place.indexOf('"', from) - from);
        marker = '<' + (source.startsWith('/') ? source : folder + '/' + source) + '>';
    } else {
        static const QRegularExpression procFd(QStringLiteral("/proc/self/fd/(\\d+)"));
        const QString fd = procFd.match(QString::fromUtf8(place)).captured(1);
        QVERIFY(!fd.isEmpty());
        const qsizetype opened = lastIndexBefore(lines, placed, [&](const QByteArray& line) {
            return line.startsWith("openat(") && line.contains("O_TMPFILE") &&
                   line.contains(" = " + fd.toUtf8() + '<');
        });
        QVERIFY(opened >= 0);
        const QByteArray& open = lines[opened];
        const qsizetype from = open.indexOf('<', open.lastIndexOf(" = "));
        marker = open.mid(from, open.indexOf('>', from) - from + 1);
    }
    const auto isWrite = [&](const QByteArray& line) {
        return (line.startsWith("write(") || line.startsWith("pwrite64(") ||
                line.startsWith("writev(")) &&
               line.contains(marker);
    };
    const qsizetype flushed = lastIndexBefore(lines, placed, [&](const QByteArray& line) {
        return (line.startsWith("fsync(") || line.startsWith("fdatasync(")) &&
               line.contains(marker);
    });
    QVERIFY2(flushed >= 0, qPrintable("no flush before " + place));
    const qsizetype lastWrite = lastIndexBefore(lines, placed, isWrite);
    QVERIFY(lastWrite >= 0);
    QVERIFY2(lastWrite < flushed, lines[lastWrite].constData());
}

} // namespace

class TestToolSyscalls : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void outputFlushedBeforePlaced_data();
    void outputFlushedBeforePlaced();
    void shredFlushesEachPass();
    void planReadsEachListingOnce();
};

void TestToolSyscalls::initTestCase()
{
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty(),
             "strace is missing (scripts/install-deps.sh installs it)");
}

void TestToolSyscalls::outputFlushedBeforePlaced_data()
{
    QTest::addColumn<bool>("installedBuild");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("namedTemporary");
    QTest::addColumn<QStringList>("destinations");
    QTest::newRow("encrypting, as installed")
        << true << QStringList{"-e", "pw", "a"} << false << QStringList{"a.crypt"};
    QTest::newRow("decrypting, as installed")
        << true << QStringList{"-d", "pw", "e.crypt"} << false << QStringList{"e"};
    QTest::newRow("text form") << false << QStringList{"-er", "pw", "a"} << false
                               << QStringList{"a.crypt"};
    QTest::newRow("several files")
        << false << QStringList{"-e", "pw", "a", "b"} << false << QStringList{"a.crypt", "b.crypt"};
    QTest::newRow("named temporary file")
        << false << QStringList{"-e", "pw", "a"} << true << QStringList{"a.crypt"};
    QTest::newRow("named temporary file, replacing")
        << false << QStringList{"-e", "pw", "old"} << true << QStringList{"old.crypt"};
}

void TestToolSyscalls::outputFlushedBeforePlaced()
{
    QFETCH(bool, installedBuild);
    QFETCH(QStringList, arguments);
    QFETCH(bool, namedTemporary);
    QFETCH(QStringList, destinations);
    QTemporaryDir parent;
    const QString dir = parent.filePath(QStringLiteral("work"));
    QVERIFY(QDir().mkdir(dir));
    for (const char* name : {"a", "b", "old", "old.crypt"})
        QVERIFY(writeFile(dir + '/' + QString::fromLatin1(name), patternBytes(200000)));
    if (arguments.contains(QStringLiteral("e.crypt"))) {
        QVERIFY(writeFile(dir + QStringLiteral("/e"), "to be encrypted"));
        QCOMPARE(ToolRun::run(realCrypt(), {QStringLiteral("-e"), QStringLiteral("pw"),
                                            dir + QStringLiteral("/e")})
                     .exitCode,
                 0);
        QVERIFY(QFile::remove(dir + QStringLiteral("/e")));
    }
    for (QString& argument : arguments)
        if (argument != QStringLiteral("pw") && !argument.startsWith('-'))
            argument = dir + '/' + argument;
    QProcessEnvironment environment = shredOnlyEnvironment();
    if (namedTemporary)
        environment.insert(QStringLiteral("VORNIK_CRYPT_TEST_NO_TMPFILE"), QStringLiteral("1"));

    const Traced run =
        traced(dir, installedBuild ? realCrypt() : testCrypt(), arguments, environment);
    QCOMPARE(run.exitCode, 0);
    for (const QString& destination : destinations) {
        checkFlushedBeforePlaced(run.lines, dir + '/' + destination);
        if (QTest::currentTestFailed())
            return;
    }
}

void TestToolSyscalls::shredFlushesEachPass()
{
    // Random bytes, flushed; zeros, flushed; then the name goes. Without the
    // flushes the page cache could drop the first pass unwritten.
    QTemporaryDir parent;
    const QString dir = parent.filePath(QStringLiteral("work"));
    QVERIFY(QDir().mkdir(dir));
    const QString file = dir + QStringLiteral("/secret");
    QVERIFY(writeFile(file, patternBytes(3000)));
    const Traced run = traced(dir, realShred(), {file});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(!QFile::exists(file));
    const QByteArray shown = '<' + QFile::encodeName(file) + '>';
    QList<QByteArray> steps;
    for (const QByteArray& line : run.lines) {
        QByteArray step;
        if (line.startsWith("pwrite64(") && line.contains(shown))
            step = "write";
        else if ((line.startsWith("fsync(") || line.startsWith("fdatasync(")) &&
                 line.contains(shown))
            step = "flush";
        else if (line.startsWith("unlink") && line.contains('"' + QFile::encodeName(file) + '"'))
            step = "unlink";
        if (!step.isEmpty() && (steps.isEmpty() || steps.last() != step))
            steps << step;
    }
    QCOMPARE(steps, (QList<QByteArray>{"write", "flush", "write", "flush", "unlink"}));
}

void TestToolSyscalls::planReadsEachListingOnce()
{
    // 40 files in one folder: their destinations are told from one listing,
    // not by looking each of them up.
    QTemporaryDir parent;
    const QString dir = parent.filePath(QStringLiteral("work"));
    QVERIFY(QDir().mkdir(dir));
    QByteArray input;
    for (int i = 0; i < 40; ++i) {
        const QString path = dir + QStringLiteral("/f%1").arg(i);
        QVERIFY(writeFile(path, "x"));
        input += QFile::encodeName(path) + '\0';
    }
    QVERIFY(writeFile(dir + QStringLiteral("/f7.crypt"), "old"));
    const Traced run = traced(dir, realCrypt(),
                              {QStringLiteral("--plan"), QStringLiteral("--paths-from"),
                               QStringLiteral("0"), QStringLiteral("-e")},
                              shredOnlyEnvironment(), input);
    QCOMPARE(run.exitCode, 0);
    const QByteArray folder = '"' + QFile::encodeName(dir) + '"';
    int listings = 0;
    for (const QByteArray& line : run.lines) {
        QVERIFY2(!line.contains(".crypt\""), line.constData());
        if (line.startsWith("openat(") && line.contains(folder) && line.contains("O_DIRECTORY"))
            ++listings;
    }
    QCOMPARE(listings, 1);
}

QTEST_GUILESS_MAIN(TestToolSyscalls)
#include "tst_ToolSyscalls.moc"
