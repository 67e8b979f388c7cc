// SHRED overwrites and removes regular files, removes only the name of a file
// that has others, and refuses everything else.

#include "ToolRun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

// Each test runs the built program as a child process and judges it by its exit code, its two
// output streams and what is left in a temporary folder. The codes expected here are 0 for a
// removed name, 2 for a wrong command line, 4 for something of the wrong kind and 5 for a missing
// path.
class TestShred : public QObject
{
    Q_OBJECT

private slots:
    void removesRegularFile_data();
    void removesRegularFile();
    void refusesWhatIsNotARegularFile_data();
    void refusesWhatIsNotARegularFile();
    void hardLinkedFileKeepsItsContent();
    void cryptRemovesHardLinkedInputByNameOnly();
    void commandLine();
    void nameEscapedInItsLine();
};

void TestShred::removesRegularFile_data()
{
    QTest::addColumn<qsizetype>("size");
    QTest::newRow("empty") << qsizetype(0);
    QTest::newRow("small") << qsizetype(10);
    // Five bytes past 3 MiB, so the last stretch is shorter than a block and a pass in whole
    // blocks only would miss it or run over.
    QTest::newRow("several blocks") << qsizetype(3 * 1024 * 1024 + 5);
}

void TestShred::removesRegularFile()
{
    QFETCH(qsizetype, size);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("secret file"));
    QVERIFY(writeFile(path, patternBytes(size)));
    // A descriptor held across the run still reaches the old blocks: they
    // must hold zeros now, the last pass, over the whole length.
    QFile held(path);
    // Opened before the run, because afterwards there is no name left to open.
    QVERIFY(held.open(QIODevice::ReadOnly));
    const ToolRun run = ToolRun::run(realShred(), {path});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.standardOutput, QByteArray());
    QCOMPARE(run.standardError, QByteArray());
    QVERIFY(entriesOf(dir.path()).isEmpty());
    QVERIFY(held.seek(0));
    // The length counts as well as the zeros: a file cut short before its removal would read back
    // too few bytes. With size 0 both sides are empty.
    QCOMPARE(held.readAll(), QByteArray(size, '\0'));
}

void TestShred::refusesWhatIsNotARegularFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("symbolic link to a file") << "link" << 4;
    // Code 4 and not the 5 of a missing path: the link itself is judged, not what it points to.
    QTest::newRow("dangling symbolic link") << "dangling" << 4;
    QTest::newRow("directory") << "directory" << 4;
    // A plain open of a FIFO waits for someone at the other end, so this row also shows that the
    // run comes back at all.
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
    // "missing" matches no branch, which leaves nothing at the path.
    if (kind == "link")
        QVERIFY(QFile::link(target, path));
    else if (kind == "dangling")
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("nothing")), path));
    else if (kind == "directory")
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("victim")));
    else if (kind == "fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    // Taken after the setup, so it includes the victim wherever one was made.
    const QStringList before = entriesOf(dir.path());
    const ToolRun run = ToolRun::run(realShred(), {path});
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY(run.standardError.startsWith("SHRED: "));
    QCOMPARE(run.standardError.count('\n'), 1);
    QCOMPARE(entriesOf(dir.path()), before);
    // For the "link" row this shows that nothing was written through the link.
    QCOMPARE(readFile(target), QByteArray("untouched"));
}

void TestShred::hardLinkedFileKeepsItsContent()
{
    // The other name is someone's copy: overwriting would destroy it too.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("victim"));
    const QString other = dir.filePath(QStringLiteral("copy"));
    QVERIFY(writeFile(path, patternBytes(100000)));
    // Both names now lead to the same inode, so an overwrite through one would show through the
    // other.
    QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()), 0);
    const ToolRun run = ToolRun::run(realShred(), {path});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.standardOutput, QByteArray());
    // Keeping the content is still a success, so the notice comes on standard error together with
    // exit code 0.
    QCOMPARE(run.standardError.count('\n'), 1);
    QVERIFY(run.standardError.startsWith("SHRED: "));
    QVERIFY(run.standardError.contains("other names"));
    QCOMPARE(entriesOf(dir.path()), QStringList(QStringLiteral("copy")));
    QCOMPARE(readFile(other), patternBytes(100000));
}

void TestShred::cryptRemovesHardLinkedInputByNameOnly()
{
    // -dr of a .crypt that has a second name: the encrypted copy stays whole.
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("note"));
    QVERIFY(writeFile(plain, patternBytes(5000)));
    QCOMPARE(ToolRun::run(testCrypt(), {QStringLiteral("-e"), QStringLiteral("pw"), plain},
                          shredOnlyEnvironment())
                 .exitCode,
             0);
    // -e left the plain file in place. With it gone, the "note" found at the end can only come
    // from the decryption.
    QVERIFY(QFile::remove(plain));
    const QString backup = dir.filePath(QStringLiteral("backup.crypt"));
    QCOMPARE(::link(QFile::encodeName(plain + ".crypt").constData(),
                    QFile::encodeName(backup).constData()),
             0);
    // Read before the run as the reference for the comparison at the end.
    const QByteArray encrypted = readFile(backup);
    // The r forms strip the quotes around the password, so "pw" in quotes matches the bare pw
    // given to -e. Unlike that first run, this one is given the real SHRED, as it has an input to
    // remove.
    const ToolRun run = ToolRun::run(
        testCrypt(), {QStringLiteral("-dr"), QStringLiteral("\"pw\""), plain + ".crypt"},
        shredOnlyEnvironment(realShred()));
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.standardOutput, QByteArray());
    QCOMPARE(entriesOf(dir.path()),
             QStringList({QStringLiteral("backup.crypt"), QStringLiteral("note")}));
    QCOMPARE(readFile(backup), encrypted);
    QCOMPARE(readFile(plain), patternBytes(5000));
}

void TestShred::commandLine()
{
    QCOMPARE(ToolRun::run(realShred(), {}).exitCode, 2);
    // Neither file is created, yet the code is 2 and not 5: the number of arguments is checked
    // before any path.
    QCOMPARE(ToolRun::run(realShred(), {QStringLiteral("a"), QStringLiteral("b")}).exitCode, 2);
    const ToolRun help = ToolRun::run(realShred(), {QStringLiteral("--help")});
    QCOMPARE(help.exitCode, 0);
    QVERIFY(help.standardOutput.contains("best effort"));
    QVERIFY(help.standardOutput.contains("flash"));
    QVERIFY(help.standardOutput.contains("copy-on-write"));
    QVERIFY(help.standardOutput.contains("--version"));
    const ToolRun version = ToolRun::run(realShred(), {QStringLiteral("--version")});
    QCOMPARE(version.exitCode, 0);
    QVERIFY(version.standardOutput.startsWith("SHRED "));
    QCOMPARE(version.standardOutput.count('\n'), 1);
}

void TestShred::nameEscapedInItsLine()
{
    // Escape sequences in a name must not reach the terminal that shows the
    // line; the name stays recognisable.
    QTemporaryDir dir;
    // The literal is split after \xa9 because a hex escape takes every hex digit that follows, and
    // the "d" would become part of it.
    const QString path = dir.filePath(QString::fromUtf8("\x1b]0;owned\x07 r\xc3\xa9"
                                                        "d\nx"));
    // A directory is refused, which is a simple way to get a line that shows the name.
    QVERIFY(QDir().mkdir(path));
    const ToolRun run = ToolRun::run(realShred(), {path});
    QCOMPARE(run.exitCode, 4);
    // The closing newline is cut off, as the loop below would count it as a control byte.
    const QByteArray line = run.standardError.chopped(1);
    QVERIFY(run.standardError.endsWith('\n'));
    // Where char is signed, the two bytes of the é are negative. Without the cast they would fail
    // the comparison with 0x20.
    for (const char c : line)
        QVERIFY2(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f, line.constData());
    // Only the control bytes are spelled out: ESC becomes \x1b and the newline \x0a, while the
    // space and the é stay as they are.
    QVERIFY2(line.contains("\\x1b]0;owned\\x07 r\xc3\xa9"
                           "d\\x0ax"),
             line.constData());
}

QTEST_GUILESS_MAIN(TestShred)
#include "tst_Shred.moc"
