// A run of CRYPT that is killed or interrupted part way leaves no output and
// an existing destination as it was.

#include "ToolRun.h"

#include <csignal>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestCryptInterruption : public QObject
{
    Q_OBJECT

private slots:
    void interruptedRunLeavesNothing_data();
    void interruptedRunLeavesNothing();
};

void TestCryptInterruption::interruptedRunLeavesNothing_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("namedTemporary");
    QTest::newRow("SIGKILL") << int(SIGKILL) << false;
    QTest::newRow("SIGTERM") << int(SIGTERM) << false;
    QTest::newRow("SIGINT") << int(SIGINT) << false;
    // Without O_TMPFILE the output has a name while it is written: the
    // handler removes it. (SIGKILL cannot be handled; that is what the
    // unnamed file is for.)
    QTest::newRow("SIGTERM, named temporary") << int(SIGTERM) << true;
    QTest::newRow("SIGINT, named temporary") << int(SIGINT) << true;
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

QTEST_GUILESS_MAIN(TestCryptInterruption)
#include "tst_CryptInterruption.moc"
