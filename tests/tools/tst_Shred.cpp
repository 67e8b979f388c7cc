// SHRED removes regular files and refuses everything else.

#include "ToolRun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

class TestShred : public QObject
{
    Q_OBJECT

private slots:
    void removesRegularFile_data();
    void removesRegularFile();
    void refusesWhatIsNotARegularFile_data();
    void refusesWhatIsNotARegularFile();
    void commandLine();
};

void TestShred::removesRegularFile_data()
{
    QTest::addColumn<qsizetype>("size");
    QTest::newRow("empty") << qsizetype(0);
    QTest::newRow("small") << qsizetype(10);
    QTest::newRow("several blocks") << qsizetype(3 * 1024 * 1024 + 5);
}

void TestShred::removesRegularFile()
{
    QFETCH(qsizetype, size);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("secret file"));
    QVERIFY(writeFile(path, patternBytes(size)));
    const ToolRun run = ToolRun::run(realShred(), {path});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.standardOutput, QByteArray());
    QVERIFY(entriesOf(dir.path()).isEmpty());
}

void TestShred::refusesWhatIsNotARegularFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("symbolic link to a file") << "link" << 4;
    QTest::newRow("dangling symbolic link") << "dangling" << 4;
    QTest::newRow("directory") << "directory" << 4;
    QTest::newRow("FIFO") << "fifo" << 4;
    QTest::newRow("missing") << "missing" << 5;
}

void TestShred::refusesWhatIsNotARegularFile()
{
    QFETCH(QString, kind);
    QFETCH(int, exitCode);
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("target"));
    QVERIFY(writeFile(target, "untouched"));
    const QString path = dir.filePath(QStringLiteral("victim"));
    if (kind == "link")
        QVERIFY(QFile::link(target, path));
    else if (kind == "dangling")
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("nothing")), path));
    else if (kind == "directory")
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("victim")));
    else if (kind == "fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    const QStringList before = entriesOf(dir.path());
    const ToolRun run = ToolRun::run(realShred(), {path});
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY(run.standardError.startsWith("SHRED: "));
    QCOMPARE(run.standardError.count('\n'), 1);
    QCOMPARE(entriesOf(dir.path()), before);
    QCOMPARE(readFile(target), QByteArray("untouched"));
}

void TestShred::commandLine()
{
    QCOMPARE(ToolRun::run(realShred(), {}).exitCode, 2);
    QCOMPARE(ToolRun::run(realShred(), {QStringLiteral("a"), QStringLiteral("b")}).exitCode, 2);
    const ToolRun help = ToolRun::run(realShred(), {QStringLiteral("--help")});
    QCOMPARE(help.exitCode, 0);
    QVERIFY(help.standardOutput.contains("best effort"));
    QVERIFY(help.standardOutput.contains("flash"));
    QVERIFY(help.standardOutput.contains("copy-on-write"));
}

QTEST_GUILESS_MAIN(TestShred)
#include "tst_Shred.moc"
