// A run of CRYPT that is killed or interrupted part way leaves no output and
// an existing destination as it was; a plaintext it discards on a disk is
// overwritten first.

#include "ToolRun.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <linux/magic.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

bool isMemoryBacked(const QString& folder)
{
    struct statfs fs
    {
    };
    return ::statfs(QFile::encodeName(folder).constData(), &fs) == 0 &&
           (fs.f_type == TMPFS_MAGIC || fs.f_type == RAMFS_MAGIC);
}

// A folder on a disk for the temporary folders: the system's temporary folder,
// else the test's working folder (the build tree).
QString diskFolder()
{
    for (const QString& folder : {QDir::tempPath(), QDir::currentPath()}) {
        if (!isMemoryBacked(folder))
            return folder;
    }
    return {};
}

// Waits until the run has printed `count` progress lines: under way, with
// most of its input still to come.
bool waitForProgressLines(QProcess& process, int count)
{
    int lines = 0;
    while (lines < count && process.state() == QProcess::Running) {
        if (process.canReadLine()) {
            if (!process.readLine().startsWith("progress "))
                return false;
            ++lines;
        } else {
            process.waitForReadyRead(-1);
        }
    }
    return lines == count;
}

// An OpenSSL-format file of `size` bytes that is a hole after its header: it
// decrypts (without authentication) to garbage at full speed, and its
// padding check fails at the end.
bool writeLongOpenSslFile(const QString& path, qint64 size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(QByteArray("Salted__\x01\x02\x03\x04\x05\x06\x07\x08", 16)) == 16 &&
           file.resize(size);
}

// The output a run is writing, opened through a descriptor of this process
// so that its content can be read after the run let it go: the named
// temporary file, or the unnamed one through /proc (which needs the rights
// to look into another process's descriptors).
int openRunningOutput(qint64 pid, const QString& folder, bool named)
{
    if (named) {
        const QStringList entries = entriesOf(folder);
        for (const QString& name : entries) {
            if (name.startsWith(QLatin1Char('.')) && name.endsWith(QLatin1String(".tmp")))
                return ::open(QFile::encodeName(folder + QLatin1Char('/') + name).constData(),
                              O_RDONLY | O_CLOEXEC);
        }
        return -1;
    }
    const QString descriptors = QStringLiteral("/proc/%1/fd").arg(pid);
    const QStringList entries =
        QDir(descriptors).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        // An unnamed file shows as FOLDER/#INODE (deleted).
        const QByteArray path = QFile::encodeName(descriptors + QLatin1Char('/') + entry);
        char target[4096];
        const ssize_t n = ::readlink(path.constData(), target, sizeof target);
        if (n > 0 && QByteArray(target, int(n)).startsWith(QFile::encodeName(folder) + "/#"))
            return ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    }
    return -1;
}

int signalNamed(const QString& name)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        if (name == QLatin1String("SIG") + QLatin1String(sigabbrev_np(signal)))
            return signal;
    }
    return 0;
}

struct HeldContent
{
    qint64 size = 0;
    bool allZero = true;
};

HeldContent readHeld(int fd)
{
    HeldContent content;
    QByteArray block(1 << 20, '\0');
    for (;;) {
        const ssize_t n = ::pread(fd, block.data(), size_t(block.size()), off_t(content.size));
        if (n <= 0)
            break;
        const char* const bytes = block.constData();
        content.allZero =
            content.allZero && std::all_of(bytes, bytes + n, [](char c) { return c == '\0'; });
        content.size += n;
    }
    return content;
}

} // namespace

class TestCryptInterruption : public QObject
{
    Q_OBJECT

private slots:
    void interruptedRunLeavesNothing_data();
    void interruptedRunLeavesNothing();
    void discardedPlaintextOverwrittenOnDisk_data();
    void discardedPlaintextOverwrittenOnDisk();
    void hangupIgnoredAtStartStaysIgnored();
};

void TestCryptInterruption::interruptedRunLeavesNothing_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("namedTemporary");
    QTest::newRow("SIGKILL") << int(SIGKILL) << false;
    // Without O_TMPFILE the output has a name while it is written: the
    // handler removes it. (SIGKILL cannot be handled; that is what the
    // unnamed file is for.) SIGHUP comes with a closed terminal or a dropped
    // SSH session, SIGQUIT with Ctrl+Backslash.
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        QTest::addRow("SIG%s", sigabbrev_np(signal)) << signal << false;
        QTest::addRow("SIG%s, named temporary", sigabbrev_np(signal)) << signal << true;
    }
}

void TestCryptInterruption::interruptedRunLeavesNothing()
{
    QFETCH(int, signal);
    QFETCH(bool, namedTemporary);
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("large"));
    {
        // Sparse: cheap to make, long enough to encrypt.
        QFile file(input);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(qint64(4) << 30));
    }
    QVERIFY(writeFile(input + ".crypt", "keep me"));

    QProcessEnvironment environment = shredOnlyEnvironment();
    if (namedTemporary)
        environment.insert(QStringLiteral("VORNIK_CRYPT_TEST_NO_TMPFILE"), QStringLiteral("1"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(testCrypt(), {QStringLiteral("-e"), QStringLiteral("pw"), input});
    QVERIFY(process.waitForStarted());
    // The second progress line shows the run under way, with most of the
    // input still to come.
    int lines = 0;
    while (lines < 2 && process.state() == QProcess::Running) {
        if (process.canReadLine()) {
            QVERIFY(process.readLine().startsWith("progress "));
            ++lines;
        } else {
            process.waitForReadyRead(-1);
        }
    }
    QCOMPARE(lines, 2);
    const QStringList during = entriesOf(dir.path());
    QCOMPARE(during.size(), namedTemporary ? 3 : 2);

    ::kill(static_cast<pid_t>(process.processId()), signal);
    QVERIFY(process.waitForFinished(-1));
    if (signal == SIGKILL) {
        QCOMPARE(process.exitStatus(), QProcess::CrashExit);
    } else {
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 7);
        QVERIFY(process.readAllStandardError().contains("interrupted"));
    }
    QCOMPARE(entriesOf(dir.path()),
             QStringList({QStringLiteral("large"), QStringLiteral("large.crypt")}));
    QCOMPARE(readFile(input + ".crypt"), QByteArray("keep me"));
}

void TestCryptInterruption::discardedPlaintextOverwrittenOnDisk_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("onDisk");
    QTest::addColumn<bool>("namedTemporary");
    for (const bool named : {true, false}) {
        const char* output = named ? "named temporary" : "unnamed";
        for (const char* signal : {"SIGTERM", "SIGINT", "SIGHUP", "SIGQUIT"})
            QTest::addRow("%s, %s", signal, output) << signal << true << named;
        // The input cut short under the running decryption: its padding
        // check fails, and the run discards what it wrote.
        QTest::addRow("failure, %s", output) << "failure" << true << named;
    }
    // In memory, the content goes with the file: nothing to overwrite.
    QTest::addRow("SIGTERM, memory-backed") << "SIGTERM" << false << true;
}

void TestCryptInterruption::discardedPlaintextOverwrittenOnDisk()
{
    QFETCH(QString, how);
    QFETCH(bool, onDisk);
    QFETCH(bool, namedTemporary);
    const QString base = onDisk ? diskFolder() : QStringLiteral("/dev/shm");
    if (base.isEmpty() || (!onDisk && !isMemoryBacked(base)))
        QSKIP("no folder of that kind on this machine");
    QTemporaryDir dir(base + QStringLiteral("/crypt-discard-XXXXXX"));
    QVERIFY(dir.isValid());
    const QString input = dir.filePath(QStringLiteral("long.crypt"));
    QVERIFY(writeLongOpenSslFile(input, qint64(4) << 30));

    QProcessEnvironment environment = shredOnlyEnvironment();
    if (namedTemporary)
        environment.insert(QStringLiteral("VORNIK_CRYPT_TEST_NO_TMPFILE"), QStringLiteral("1"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(testCrypt(), {QStringLiteral("-d"), QStringLiteral("pw"), input});
    QVERIFY(process.waitForStarted());
    QVERIFY(waitForProgressLines(process, 2));
    const int held = openRunningOutput(process.processId(), dir.path(), namedTemporary);
    if (held < 0) {
        process.kill();
        process.waitForFinished(-1);
        QSKIP("cannot open the unnamed output of another process here");
    }

    if (how == QLatin1String("failure"))
        QVERIFY(QFile::resize(input, 16 + (qint64(1) << 20)));
    else
        ::kill(static_cast<pid_t>(process.processId()), signalNamed(how));
    QVERIFY(process.waitForFinished(-1));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), how == QLatin1String("failure") ? 3 : 7);
    QCOMPARE(entriesOf(dir.path()), QStringList(QStringLiteral("long.crypt")));

    const HeldContent content = readHeld(held);
    ::close(held);
    QVERIFY2(content.size > 0, "the run had written nothing yet");
    QCOMPARE(content.allZero, onDisk);
}

void TestCryptInterruption::hangupIgnoredAtStartStaysIgnored()
{
    // Started under nohup, a run outlives the terminal it was started from.
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("large"));
    {
        QFile file(input);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(qint64(256) << 20));
    }
    QProcess process;
    process.setProcessEnvironment(shredOnlyEnvironment());
    process.setChildProcessModifier([] { ::signal(SIGHUP, SIG_IGN); });
    process.start(testCrypt(), {QStringLiteral("-e"), QStringLiteral("pw"), input});
    QVERIFY(process.waitForStarted());
    QVERIFY(waitForProgressLines(process, 2));
    ::kill(static_cast<pid_t>(process.processId()), SIGHUP);
    QVERIFY(process.waitForFinished(-1));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(QFileInfo(input + ".crypt").size(), (qint64(256) << 20) + 65 + 4096 * 16);
}

QTEST_GUILESS_MAIN(TestCryptInterruption)
#include "tst_CryptInterruption.moc"
