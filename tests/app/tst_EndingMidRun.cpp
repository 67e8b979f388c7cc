// A real application process ended while CRYPT runs: by SIGTERM, SIGINT and
// SIGHUP (to the process or, as a terminal or a session does, to its process
// group), by SIGKILL, and by File > Quit with the run cancelled. Afterwards no plaintext is left
// and no CRYPT runs; after SIGKILL, once the application has been started again.

#include "ToolRun.h"

#include <csignal>
#include <QDirIterator>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// Records its process id where the test looks, then waits to be stopped.
// Its environment holds nothing but SHRED: every program by absolute path.
const QByteArray hangingCrypt = R"(#!/bin/sh
echo $$ > "@RECORDS@/crypt.pid.part" && /bin/mv "@RECORDS@/crypt.pid.part" "@RECORDS@/crypt.pid"
exec /bin/sleep 600
)";

// Gone, or dead and only waiting to be reaped.
bool processIsGone(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const qsizetype afterName = line.lastIndexOf(')');
    return afterName < 0 || line.mid(afterName + 2, 1) == "Z";
}

QStringList filesContaining(const QString& folder, const QByteArray& text)
{
    QStringList found;
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (readFile(path).contains(text))
            found << path;
    }
    return found;
}

} // namespace

class TestEndingMidRun : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void endsInOrderOnASignal_data();
    void endsInOrderOnASignal();
    void killedMidRunLeavesNothingAfterTheNextStart_data();
    void killedMidRunLeavesNothingAfterTheNextStart();
    void quitMidRunCancelsTheRunFirst();

private:
    // Starts the application, in a process group of its own, with the given
    // scripted action.
    QProcess* startApplication(const QString& action);
    // Starts an encryption and waits until the stand-in CRYPT runs with the
    // plaintext in its private folder; sets CRYPT's process id.
    void startHangingRun(qint64& crypt, const QString& action = QStringLiteral("encrypt"));
    QString path(const QString& name) const { return m_root->filePath(name); }
    QStringList privateFolders() const;

    std::unique_ptr<QTemporaryDir> m_root;
    QList<QProcess*> m_applications;
    QByteArray m_plainText;
};

void TestEndingMidRun::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    for (const QString& name : {QStringLiteral("runtime"), QStringLiteral("tmp"),
                                QStringLiteral("tools"), QStringLiteral("records")})
        QVERIFY(QDir(m_root->path()).mkdir(name));
    QVERIFY(QFile::setPermissions(path(QStringLiteral("runtime")), QFileDevice::ReadOwner |
                                                                       QFileDevice::WriteOwner |
                                                                       QFileDevice::ExeOwner));

    QByteArray script = hangingCrypt;
    script.replace("@RECORDS@", QFile::encodeName(path(QStringLiteral("records"))));
    const QString crypt = path(QStringLiteral("tools/CRYPT"));
    QVERIFY(writeFile(crypt, script));
    QVERIFY(QFile::setPermissions(crypt, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    QVERIFY(QFile::link(testShred(), path(QStringLiteral("tools/SHRED"))));

    m_plainText = "plaintext that must not outlive the application " +
                  QByteArray::number(QRandomGenerator::global()->generate64(), 16);
}

void TestEndingMidRun::cleanup()
{
    // Whatever went wrong, nothing this test started keeps running.
    for (QProcess* application : std::as_const(m_applications)) {
        if (application->state() != QProcess::NotRunning) {
            ::kill(-pid_t(application->processId()), SIGKILL);
            application->waitForFinished(-1);
        }
        delete application;
    }
    m_applications.clear();
    const QByteArray pid = readFile(path(QStringLiteral("records/crypt.pid"))).trimmed();
    if (!pid.isEmpty() && !processIsGone(pid.toLongLong()))
        ::kill(pid_t(pid.toLongLong()), SIGKILL);
    m_root.reset();
}

QProcess* TestEndingMidRun::startApplication(const QString& action)
{
    auto* application = new QProcess;
    m_applications << application;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("TMPDIR"), path(QStringLiteral("tmp")));
    environment.insert(QStringLiteral("VORNIK_DRIVER_TOOLS"), path(QStringLiteral("tools")));
    environment.insert(QStringLiteral("VORNIK_DRIVER_ACTION"), action);
    environment.insert(QStringLiteral("VORNIK_DRIVER_TEXT"), QString::fromUtf8(m_plainText));
    application->setProcessEnvironment(environment);
    application->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A group of its own, to be signalled as a whole; and gone with the test.
    application->setChildProcessModifier([] {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    });
    application->start(QStringLiteral(VORNIK_APPLICATION_DRIVER), QStringList());
    return application;
}

void TestEndingMidRun::startHangingRun(qint64& crypt, const QString& action)
{
    QProcess* application = startApplication(action);
    QVERIFY(application->waitForStarted(60000));
    const QString pidFile = path(QStringLiteral("records/crypt.pid"));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(pidFile), 60000);
    crypt = readFile(pidFile).trimmed().toLongLong();
    QVERIFY(crypt > 0);
    QCOMPARE(filesContaining(path(QStringLiteral("runtime")), m_plainText).size(), 1);
}

QStringList TestEndingMidRun::privateFolders() const
{
    return QDir(path(QStringLiteral("runtime")))
        .entryList({QStringLiteral("vornik-*")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
}

void TestEndingMidRun::endsInOrderOnASignal_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<bool>("toProcessGroup");
    QTest::newRow("SIGTERM") << int(SIGTERM) << false;
    QTest::newRow("SIGINT") << int(SIGINT) << false;
    QTest::newRow("SIGHUP") << int(SIGHUP) << false;
    QTest::newRow("SIGINT to the group (Ctrl+C)") << int(SIGINT) << true;
    QTest::newRow("SIGHUP to the group (session end)") << int(SIGHUP) << true;
}

void TestEndingMidRun::endsInOrderOnASignal()
{
    QFETCH(int, signalNumber);
    QFETCH(bool, toProcessGroup);
    qint64 crypt = 0;
    startHangingRun(crypt);
    if (QTest::currentTestFailed())
        return;
    QProcess* application = m_applications.constLast();

    const pid_t target = pid_t(application->processId());
    QCOMPARE(::kill(toProcessGroup ? -target : target, signalNumber), 0);
    QVERIFY(application->waitForFinished(60000));

    // It ended by the same signal, once it had cleaned up.
    QCOMPARE(application->exitStatus(), QProcess::CrashExit);
    QCOMPARE(application->exitCode(), signalNumber);
    QVERIFY(processIsGone(crypt));
    QCOMPARE(privateFolders(), QStringList());
    QCOMPARE(filesContaining(m_root->path(), m_plainText), QStringList());
}

void TestEndingMidRun::killedMidRunLeavesNothingAfterTheNextStart_data()
{
    // The next start removes the folder once its window has been painted,
    // or as it ends if it ends before that.
    QTest::addColumn<bool>("staysOpen");
    QTest::newRow("quit at once") << false;
    QTest::newRow("staying open") << true;
}

void TestEndingMidRun::killedMidRunLeavesNothingAfterTheNextStart()
{
    QFETCH(bool, staysOpen);
    qint64 crypt = 0;
    startHangingRun(crypt);
    if (QTest::currentTestFailed())
        return;
    QProcess* application = m_applications.constLast();
    const pid_t pid = pid_t(application->processId());
    // Nothing of the application's memory can reach a core file.
    const QByteArray limits = readFile(QStringLiteral("/proc/%1/limits").arg(pid));
    QVERIFY2(QRegularExpression(QStringLiteral("Max core file size +0 +0 "))
                 .match(QString::fromLatin1(limits))
                 .hasMatch(),
             limits.constData());

    QCOMPARE(::kill(pid, SIGKILL), 0);
    QVERIFY(application->waitForFinished(60000));
    QCOMPARE(application->readAllStandardOutput(), QByteArray("dumpable 0\n"));
    // CRYPT goes with the application; its folder stays until the next start.
    QTRY_VERIFY_WITH_TIMEOUT(processIsGone(crypt), 60000);
    QCOMPARE(privateFolders().size(), 1);

    // An action the driver does not know leaves the window open.
    QProcess* next = startApplication(staysOpen ? QStringLiteral("stay") : QStringLiteral("quit"));
    if (staysOpen) {
        QTRY_COMPARE_WITH_TIMEOUT(privateFolders(), QStringList(), 60000);
        QCOMPARE(next->state(), QProcess::Running);
        next->terminate();
    }
    QVERIFY(next->waitForFinished(60000));
    // Ended by the signal, it ends by the same signal.
    QCOMPARE(next->exitStatus(), staysOpen ? QProcess::CrashExit : QProcess::NormalExit);
    QCOMPARE(next->exitCode(), staysOpen ? SIGTERM : 0);
    QCOMPARE(privateFolders(), QStringList());
    QCOMPARE(filesContaining(m_root->path(), m_plainText), QStringList());
}

void TestEndingMidRun::quitMidRunCancelsTheRunFirst()
{
    qint64 crypt = 0;
    startHangingRun(crypt, QStringLiteral("encrypt, then quit"));
    if (QTest::currentTestFailed())
        return;
    QProcess* application = m_applications.constLast();

    // Quit, answered with "Cancel the Run and Quit": the application ends
    // on its own, once CRYPT has been stopped and its folder removed.
    QVERIFY(application->waitForFinished(60000));
    QCOMPARE(application->exitStatus(), QProcess::NormalExit);
    QCOMPARE(application->exitCode(), 0);
    QVERIFY(processIsGone(crypt));
    QCOMPARE(privateFolders(), QStringList());
    QCOMPARE(filesContaining(m_root->path(), m_plainText), QStringList());
}

QTEST_GUILESS_MAIN(TestEndingMidRun)
#include "tst_EndingMidRun.moc"
