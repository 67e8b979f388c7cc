#include "cipher/CipherToolRun.h"

#include <QFile>
#include <QProcessEnvironment>
#include <QSignalSpy>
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
    QSignalSpy ended(&run, &CipherToolRun::ended);
    run.start(tool, {}, environment);
    QVERIFY(ended.wait(60000));
    QVERIFY(run.hasEnded());

    const ToolRunOutcome& outcome = run.outcome();
    QVERIFY(outcome.exitedWith(5));
    QCOMPARE(outcome.standardOutput.size(), 2097152);
    QCOMPARE(outcome.standardError.size(), CipherToolRun::standardErrorLimit);
    QVERIFY(outcome.standardError.startsWith("eeee"));
    // The one line for a person is cut short and says so.
    QCOMPARE(outcome.errorLine().size(), 301);
    QVERIFY(outcome.errorLine().contains(QChar(0x2026)));
}

void TestCipherToolRun::errorLine_data()
{
    QTest::addColumn<QByteArray>("standardError");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("warnings");
    QTest::newRow("nothing") << QByteArray() << QString() << QStringList();
    QTest::newRow("one line") << QByteArray("CRYPT: wrong password\n")
                              << QStringLiteral("CRYPT: wrong password") << QStringList();
    QTest::newRow("first non-empty line, trimmed")
        << QByteArray("\n   \n  CRYPT: disk full  \nsecond\n") << QStringLiteral("CRYPT: disk full")
        << QStringList();
    QTest::newRow("no final line feed")
        << QByteArray("CRYPT: cut") << QStringLiteral("CRYPT: cut") << QStringList();
    // Memory that cannot be locked is a warning, said first; the reason of
    // the failure is the line after it.
    QTest::newRow("a warning before the reason")
        << QByteArray("CRYPT: warning: cannot lock memory (Operation not permitted); the "
                      "password and keys may reach swap space\n"
                      "CRYPT: cannot create the output in /home/anna: Permission denied\n")
        << QStringLiteral("CRYPT: cannot create the output in /home/anna: Permission denied")
        << QStringList{"cannot lock memory (Operation not permitted); the password and keys "
                       "may reach swap space"};
    QTest::newRow("only a warning: no reason")
        << QByteArray("CRYPT: warning: the input could not be removed\n") << QString()
        << QStringList{"the input could not be removed"};
    // A long line keeps its start and the end that says what went wrong:
    // 100 characters, an ellipsis, the last 200.
    const QString start = QStringLiteral("CRYPT: cannot create the output in /home/anna/");
    const QString end = QStringLiteral(": File name too long");
    const QString folder(400, u'x');
    QTest::newRow("a long line keeps its end")
        << (start + folder + end).toUtf8()
        << QString(start + QString(100 - start.size(), u'x') + QChar(0x2026) +
                   QString(200 - end.size(), u'x') + end)
        << QStringList();
}

void TestCipherToolRun::errorLine()
{
    QFETCH(QByteArray, standardError);
    QFETCH(QString, line);
    QFETCH(QStringList, warnings);
    ToolRunOutcome outcome;
    outcome.standardError = standardError;
    QCOMPARE(outcome.errorLine(), line);
    QCOMPARE(outcome.warnings(), warnings);
}

QTEST_GUILESS_MAIN(TestCipherToolRun)
#include "tst_CipherToolRun.moc"
