// CRYPT and the resources it uses: memory (measured as the peak resident
// size), a file-size limit, no lockable memory, and a crash, which must leave
// no core dump that could hold the password, a key or plaintext.

#include "ToolRun.h"

#include <csignal>
#include <functional>
#include <linux/capability.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

using ChildSetUp = std::function<void()>;

// Runs a program as ToolRun::run does, with `setUp` run in the child between
// fork and exec (only async-signal-safe calls there).
ToolRun runWith(const QString& program, const QStringList& arguments, const ChildSetUp& setUp,
                const QProcessEnvironment& environment = shredOnlyEnvironment())
{
    return ToolRun::run(program, arguments, environment, setUp);
}

void setLimit(int resource, rlim_t value)
{
    const struct rlimit limit
    {
        value, value
    };
    ::setrlimit(resource, &limit);
}

// A native header whose key derivation takes 64 MiB (one pass): plain to
// see in the peak resident size of a run.
QByteArray costlyHeader()
{
    return QByteArray("Salted-V\x01", 9) + QByteArray::fromHex("0000000100010000") +
           QByteArray(16, '\x5a');
}

const QString kTime = QStringLiteral("/usr/bin/time");

// Peak resident size in KiB of a run of the test build that exits with
// `exitCode`, through /usr/bin/time; -1 when the run went otherwise.
long long peakResidentKiB(const QStringList& arguments, int exitCode = 0)
{
    const ToolRun run = ToolRun::run(kTime,
                                     QStringList{QStringLiteral("-f"), QStringLiteral("peak %M")} +
                                         QStringList{testCrypt()} + arguments,
                                     shredOnlyEnvironment());
    const QList<QByteArray> lines = run.standardError.trimmed().split('\n');
    if (run.exitCode != exitCode || !lines.last().startsWith("peak "))
        return -1;
    return lines.last().mid(5).toLongLong();
}

// AddressSanitizer makes mlock a no-op and keeps freed memory in
// quarantine, so some limits cannot be seen in a build that uses it.
bool builtWithAddressSanitizer(const QString& program)
{
    return readFile(program).contains("__asan_init");
}

// The text form of native bytes, as CRYPT -er writes it.
QByteArray textForm(const QByteArray& native)
{
    QByteArray text = native.left(8) + '\n';
    const QByteArray body = native.mid(8).toBase64();
    for (qsizetype i = 0; i < body.size(); i += 64)
        text += body.mid(i, 64) + '\n';
    return text;
}

bool capabilityEffective(int capability)
{
    const QList<QByteArray> lines = readFile(QStringLiteral("/proc/self/status")).split('\n');
    for (const QByteArray& line : lines) {
        if (line.startsWith("CapEff:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> capability) & 1;
    }
    return false;
}

QStringList coreFilesIn(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("core*")}, QDir::Files);
}

} // namespace

class TestCryptLimits : public QObject
{
    Q_OBJECT

private slots:
    void cheapChecksBeforeKeyDerivation_data();
    void cheapChecksBeforeKeyDerivation();
    void smallFileSmallBuffers_data();
    void smallFileSmallBuffers();
    void writeFailureLeavesNothing_data();
    void writeFailureLeavesNothing();
    void unlockableMemoryWarnsOnce();
    void crashLeavesNoCoreDump();
};

void TestCryptLimits::cheapChecksBeforeKeyDerivation_data()
{
    // What can be refused without the key must be refused before Argon2id
    // runs; only a payload that needs the key to judge costs the 64 MiB.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("derivesKey");
    QTest::newRow("header only") << costlyHeader() << false;
    QTest::newRow("first chunk shorter than a tag") << costlyHeader() + "12345" << false;
    QTest::newRow("15 bytes") << costlyHeader() + QByteArray(15, 'x') << false;
    QTest::newRow("text form, header only") << textForm(costlyHeader()) << false;
    QTest::newRow("plausible chunk") << costlyHeader() + QByteArray(100, 'x') << true;
}

void TestCryptLimits::cheapChecksBeforeKeyDerivation()
{
    if (!QFile::exists(kTime))
        QSKIP("/usr/bin/time is not installed");
    QFETCH(QByteArray, content);
    QFETCH(bool, derivesKey);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("costly.crypt"));
    QVERIFY(writeFile(path, content));
    const QStringList before = entriesOf(dir.path());
    const long long idle = peakResidentKiB({QStringLiteral("--version")});
    QVERIFY(idle > 0);
    const long long peak = peakResidentKiB({QStringLiteral("-d"), QStringLiteral("pw"), path}, 3);
    QVERIFY(peak > 0);
    QCOMPARE(entriesOf(dir.path()), before);
    const QString report = QStringLiteral("%1 KiB against %2 KiB idle").arg(peak).arg(idle);
    if (derivesKey)
        QVERIFY2(peak - idle > 48 * 1024, qPrintable(report));
    else
        QVERIFY2(peak - idle < 16 * 1024, qPrintable(report));
}

void TestCryptLimits::smallFileSmallBuffers_data()
{
    QTest::addColumn<QStringList>("encrypt");
    QTest::addColumn<QString>("decrypt");
    QTest::newRow("native binary") << QStringList{"-e"} << "-d";
    QTest::newRow("native text") << QStringList{"-er"} << "-dr";
    QTest::newRow("OpenSSL format") << QStringList{"--openssl-format", "-e"} << "-d";
}

void TestCryptLimits::smallFileSmallBuffers()
{
    // A batch is 4 MiB; buffers of whole batches for a file of 100 bytes
    // would show in the peak resident size, measured against that of
    // `CRYPT --version`, which loads the same libraries and does nothing.
    if (!QFile::exists(kTime))
        QSKIP("/usr/bin/time is not installed");
    if (builtWithAddressSanitizer(testCrypt()))
        QSKIP("freed memory stays resident in an AddressSanitizer build");
    QFETCH(QStringList, encrypt);
    QFETCH(QString, decrypt);
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("small"));
    QVERIFY(writeFile(plain, patternBytes(100)));
    const long long idle = peakResidentKiB({QStringLiteral("--version")});
    QVERIFY(idle > 0);
    const long long encrypting =
        peakResidentKiB(encrypt + QStringList{QStringLiteral("pw"), plain});
    QVERIFY(encrypting > 0);
    QVERIFY(QFile::remove(plain) || !QFile::exists(plain));
    const long long decrypting = peakResidentKiB({decrypt, QStringLiteral("pw"), plain + ".crypt"});
    QVERIFY(decrypting > 0);
    QCOMPARE(readFile(plain), patternBytes(100));
    const auto report = [&](long long peak) {
        return QStringLiteral("%1 KiB against %2 KiB idle").arg(peak).arg(idle);
    };
    QVERIFY2(encrypting - idle < 6 * 1024, qPrintable(report(encrypting)));
    QVERIFY2(decrypting - idle < 6 * 1024, qPrintable(report(decrypting)));
}

void TestCryptLimits::writeFailureLeavesNothing_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("namedTemporary");
    for (const bool named : {false, true}) {
        const char* how = named ? ", named temporary" : "";
        QTest::addRow("-e%s", how) << QStringList{"-e", "pw", "big"} << named;
        QTest::addRow("-er%s", how) << QStringList{"-er", "pw", "big"} << named;
        QTest::addRow("OpenSSL format%s", how)
            << QStringList{"--openssl-format", "-e", "pw", "big"} << named;
        QTest::addRow("-dr%s", how) << QStringList{"-dr", "pw", "old.crypt"} << named;
    }
}

void TestCryptLimits::writeFailureLeavesNothing()
{
    // A file-size limit of 1 MiB with SIGXFSZ ignored: writing fails with
    // EFBIG part way, as on a full disk.
    QFETCH(QStringList, arguments);
    QFETCH(bool, namedTemporary);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(QStringLiteral("old")), patternBytes(3 << 20, 2)));
    QCOMPARE(ToolRun::run(testCrypt(),
                          {QStringLiteral("-e"), QStringLiteral("pw"), dir.filePath("old")},
                          shredOnlyEnvironment())
                 .exitCode,
             0);
    QVERIFY(QFile::remove(dir.filePath(QStringLiteral("old"))));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("big")), patternBytes(3 << 20)));
    arguments.last() = dir.filePath(arguments.last());
    const QByteArray input = readFile(arguments.last());
    const QStringList before = entriesOf(dir.path());

    QProcessEnvironment environment = shredOnlyEnvironment();
    if (namedTemporary)
        environment.insert(QStringLiteral("VORNIK_CRYPT_TEST_NO_TMPFILE"), QStringLiteral("1"));
    const ToolRun run = runWith(
        testCrypt(), arguments,
        [] {
            std::signal(SIGXFSZ, SIG_IGN);
            setLimit(RLIMIT_FSIZE, rlim_t(1) << 20);
        },
        environment);
    QCOMPARE(run.exitCode, 5);
    QCOMPARE(run.standardError.count('\n'), 1);
    QVERIFY(run.standardError.startsWith("CRYPT: "));
    QCOMPARE(entriesOf(dir.path()), before);
    QCOMPARE(readFile(arguments.last()), input);
}

void TestCryptLimits::unlockableMemoryWarnsOnce()
{
    // Root keeps CAP_IPC_LOCK unless the child drops it from its bounding
    // set, which needs CAP_SETPCAP.
    if (capabilityEffective(CAP_IPC_LOCK) && !capabilityEffective(CAP_SETPCAP))
        QSKIP("cannot take the right to lock memory from a child process here");
    if (builtWithAddressSanitizer(testCrypt()))
        QSKIP("mlock always succeeds in an AddressSanitizer build");
    const ChildSetUp noLocking = [] {
        ::prctl(PR_CAPBSET_DROP, CAP_IPC_LOCK, 0, 0, 0);
        setLimit(RLIMIT_MEMLOCK, 0);
    };
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("p"));
    QVERIFY(writeFile(plain, "unlocked but working"));
    for (const QString& direction : {QStringLiteral("-e"), QStringLiteral("-d")}) {
        if (direction == QStringLiteral("-d"))
            QVERIFY(QFile::remove(plain));
        const QString path = direction == QStringLiteral("-e") ? plain : plain + ".crypt";
        const ToolRun run =
            runWith(testCrypt(), {direction, QStringLiteral("pw"), path}, noLocking);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.standardError.count('\n'), 1);
        QVERIFY2(run.standardError.startsWith("CRYPT: warning: cannot lock memory"),
                 run.standardError.constData());
    }
    QCOMPARE(readFile(plain), QByteArray("unlocked but working"));
}

void TestCryptLimits::crashLeavesNoCoreDump()
{
    QTemporaryDir dir;
    const ChildSetUp allowCores = [] {
        struct rlimit limit
        {
        };
        ::getrlimit(RLIMIT_CORE, &limit);
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_CORE, &limit);
    };

    // First a program that does dump core where the system writes core files.
    {
        QProcess sleeper;
        sleeper.setWorkingDirectory(dir.path());
        sleeper.setChildProcessModifier(allowCores);
        sleeper.start(QStandardPaths::findExecutable(QStringLiteral("sleep")),
                      {QStringLiteral("60")});
        QVERIFY(sleeper.waitForStarted());
        ::kill(static_cast<pid_t>(sleeper.processId()), SIGABRT);
        QVERIFY(sleeper.waitForFinished(-1));
    }
    const bool systemWritesCores = !coreFilesIn(dir.path()).isEmpty();
    for (const QString& core : coreFilesIn(dir.path()))
        QFile::remove(dir.filePath(core));

    // Then CRYPT, stopped part way through a long encryption and aborted.
    const QString input = dir.filePath(QStringLiteral("large"));
    {
        QFile file(input);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(qint64(4) << 30));
    }
    QProcess crypt;
    crypt.setWorkingDirectory(dir.path());
    crypt.setProcessEnvironment(shredOnlyEnvironment());
    crypt.setChildProcessModifier(allowCores);
    crypt.start(testCrypt(), {QStringLiteral("-e"), QStringLiteral("secret"), input});
    QVERIFY(crypt.waitForStarted());
    while (!crypt.canReadLine() && crypt.state() == QProcess::Running)
        crypt.waitForReadyRead(-1);
    QVERIFY(crypt.readLine().startsWith("progress 0 "));
    const pid_t pid = static_cast<pid_t>(crypt.processId());
    ::kill(pid, SIGSTOP);
    const QByteArray limits = readFile(QStringLiteral("/proc/%1/limits").arg(pid));
    struct stat status
    {
    };
    const bool statusRead =
        ::stat(QStringLiteral("/proc/%1/status").arg(pid).toLocal8Bit().constData(), &status) == 0;
    ::kill(pid, SIGABRT);
    ::kill(pid, SIGCONT);
    QVERIFY(crypt.waitForFinished(-1));
    QCOMPARE(crypt.exitStatus(), QProcess::CrashExit);

    QVERIFY(limits.contains("Max core file size"));
    const QByteArray coreLine = limits.mid(limits.indexOf("Max core file size")).split('\n')[0];
    QCOMPARE(coreLine.simplified(), QByteArray("Max core file size 0 0 bytes"));
    // A process that is not dumpable has its /proc files owned by root; that
    // shows only when the test itself does not run as root.
    QVERIFY(statusRead);
    if (::getuid() != 0)
        QCOMPARE(status.st_uid, uid_t(0));
    QCOMPARE(coreFilesIn(dir.path()), QStringList());
    QCOMPARE(entriesOf(dir.path()), QStringList(QStringLiteral("large")));
    if (!systemWritesCores)
        QSKIP("this system writes no core files; only the limit was checked");
}

QTEST_GUILESS_MAIN(TestCryptLimits)
#include "tst_CryptLimits.moc"
