#include "cipher/CipherToolRun.h"

#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

using vornik::cipher::CipherToolRun;
using vornik::cipher::ToolRunOutcome;

// How a run of a program reports back what it wrote to standard error: a
// bounded beginning, and one short line for a person.
class TestCipherToolRun : public QObject
{
    Q_OBJECT

private slots:
    void standardErrorIsCappedWhileBothPipesFlood();
    void errorLine_data();
    void errorLine();

private:
    QString writeScript(const QTemporaryDir& dir, const QByteArray& body);
};

QString TestCipherToolRun::writeScript(const QTemporaryDir& dir, const QByteArray& body)
{
    const QString path = dir.filePath(QStringLiteral("tool"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write("#!/bin/sh\n" + body) < 0)
        qFatal("cannot write the stand-in tool");
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

void TestCipherToolRun::standardErrorIsCappedWhileBothPipesFlood()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // 2 MiB on each pipe: a reader that stopped reading either would stall it.
    const QString tool = writeScript(dir, "head -c 2097152 /dev/zero | tr '\\0' e >&2 &\n"
                                          "head -c 2097152 /dev/zero | tr '\\0' o\n"
                                          "wait\nexit 5\n");
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    CipherToolRun run;
    run.start(tool, {}, environment);
    QVERIFY(run.waitForExit());

    const ToolRunOutcome& outcome = run.outcome();
    QVERIFY(outcome.exitedWith(5));
    QCOMPARE(outcome.standardOutput.size(), 2097152);
    QCOMPARE(outcome.standardError.size(), CipherToolRun::standardErrorLimit);
    QVERIFY(outcome.standardError.startsWith("eeee"));
    // The one line for a person is cut short and says so.
    QCOMPARE(outcome.errorLine().size(), 301);
    QVERIFY(outcome.errorLine().endsWith(QChar(0x2026)));
}

void TestCipherToolRun::errorLine_data()
{
    QTest::addColumn<QByteArray>("standardError");
    QTest::addColumn<QString>("line");
    QTest::newRow("nothing") << QByteArray() << QString();
    QTest::newRow("one line") << QByteArray("CRYPT: wrong password\n")
                              << QStringLiteral("CRYPT: wrong password");
    QTest::newRow("first non-empty line, trimmed")
        << QByteArray("\n   \n  CRYPT: disk full  \nsecond\n")
        << QStringLiteral("CRYPT: disk full");
    QTest::newRow("no final line feed") << QByteArray("CRYPT: cut") << QStringLiteral("CRYPT: cut");
}

void TestCipherToolRun::errorLine()
{
    QFETCH(QByteArray, standardError);
    QFETCH(QString, line);
    ToolRunOutcome outcome;
    outcome.standardError = standardError;
    QCOMPARE(outcome.errorLine(), line);
}

QTEST_GUILESS_MAIN(TestCipherToolRun)
#include "tst_CipherToolRun.moc"
