// CRYPT where it meets the system around it: standard descriptors it was
// started without, the folder it writes into, the names it is given.

#include "ToolRun.h"

#include <csignal>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

namespace {

ToolRun crypt(const QStringList& arguments, const std::function<void()>& childSetUp = {})
{
    return ToolRun::run(testCrypt(), arguments, shredOnlyEnvironment(), childSetUp);
}

// Closes the standard descriptors in `mask` (bit 0 for standard input, ...)
// in the child, as `<&- >&- 2>&-` in a shell does.
std::function<void()> closing(int mask)
{
    return [mask] {
        for (int fd = 0; fd <= 2; ++fd) {
            if (mask & (1 << fd))
                ::close(fd);
        }
    };
}

QProcessEnvironment namedTemporaryEnvironment()
{
    QProcessEnvironment environment = shredOnlyEnvironment();
    environment.insert(QStringLiteral("VORNIK_CRYPT_TEST_NO_TMPFILE"), QStringLiteral("1"));
    return environment;
}

bool makeSparseFile(const QString& path, qint64 size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.resize(size);
}

// Reads standard output until `count` progress lines have come: the run has
// made its output and is under way.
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

QStringList hiddenEntries(const QString& folder)
{
    QStringList hidden;
    for (const QString& name : entriesOf(folder)) {
        if (name.startsWith(QLatin1Char('.')))
            hidden << name;
    }
    return hidden;
}

} // namespace

class TestCryptSeams : public QObject
{
    Q_OBJECT

private slots:
    void closedStandardDescriptors_data();
    void closedStandardDescriptors();
    void leftoverOfKilledRunRemovedByNextRun();
    void hiddenNameOfLiveRunKept();
    void longDestinationNamesReplaced_data();
    void longDestinationNamesReplaced();
    void folderSwappedDuringRun_data();
    void folderSwappedDuringRun();
    void namesEscapedInErrorLines_data();
    void namesEscapedInErrorLines();
};

void TestCryptSeams::closedStandardDescriptors_data()
{
    QTest::addColumn<int>("closed");
    QTest::addColumn<bool>("decrypting");
    for (const bool decrypting : {false, true}) {
        const char* run = decrypting ? "-d" : "-e";
        QTest::addRow("%s <&- >&-", run) << 0b011 << decrypting;
        QTest::addRow("%s <&- >&- 2>&-", run) << 0b111 << decrypting;
    }
}

void TestCryptSeams::closedStandardDescriptors()
{
    // The files the run opens must not take the closed descriptors' places:
    // its progress lines would then be written into its output.
    QFETCH(int, closed);
    QFETCH(bool, decrypting);
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("f"));
    const QByteArray content = patternBytes(200 * 1024);
    QVERIFY(writeFile(plain, content));
    const auto encryptClosed = decrypting ? std::function<void()>() : closing(closed);
    const auto decryptClosed = decrypting ? closing(closed) : std::function<void()>();

    QCOMPARE(crypt({QStringLiteral("-e"), QStringLiteral("pw"), plain}, encryptClosed).exitCode, 0);
    QVERIFY(QFile::remove(plain));
    const ToolRun decrypted =
        crypt({QStringLiteral("-d"), QStringLiteral("pw"), plain + ".crypt"}, decryptClosed);
    QCOMPARE(decrypted.exitCode, 0);
    QCOMPARE(readFile(plain), content);
}

void TestCryptSeams::leftoverOfKilledRunRemovedByNextRun()
{
    // A run killed while its output has a name (here the named stand-in of a
    // file system without O_TMPFILE; the same name is used for a complete
    // output just before it replaces the destination) leaves that name. The
    // next run for the destination removes it, whatever its own outcome.
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("big"));
    QVERIFY(makeSparseFile(input, qint64(4) << 30));
    QProcess killed;
    killed.setProcessEnvironment(namedTemporaryEnvironment());
    killed.start(testCrypt(), {QStringLiteral("-e"), QStringLiteral("pw"), input});
    QVERIFY(killed.waitForStarted());
    QVERIFY(waitForProgressLines(killed, 2));
    killed.kill();
    QVERIFY(killed.waitForFinished(-1));
    QCOMPARE(hiddenEntries(dir.path()).size(), 1);

    // A run for another destination leaves it alone; one for this
    // destination (failing here: nothing to decrypt) removes it.
    QVERIFY(writeFile(dir.filePath(QStringLiteral("other")), "x"));
    QCOMPARE(crypt({QStringLiteral("-e"), QStringLiteral("pw"), dir.filePath("other")}).exitCode,
             0);
    QCOMPARE(hiddenEntries(dir.path()).size(), 1);
    QVERIFY(writeFile(input + ".crypt.crypt", "Salted-V"));
    QVERIFY(crypt({QStringLiteral("-d"), QStringLiteral("pw"), input + ".crypt.crypt"}).exitCode !=
            0);
    QCOMPARE(hiddenEntries(dir.path()), QStringList());
    QCOMPARE(entriesOf(dir.path()),
             QStringList({QStringLiteral("big"), QStringLiteral("big.crypt.crypt"),
                          QStringLiteral("other"), QStringLiteral("other.crypt")}));
}

void TestCryptSeams::hiddenNameOfLiveRunKept()
{
    // The hidden name of a run that is still going is no leftover: a second
    // run for the same destination leaves it, and the first completes.
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("big"));
    constexpr qint64 size = qint64(256) << 20;
    QVERIFY(makeSparseFile(input, size));
    QProcess first;
    first.setProcessEnvironment(namedTemporaryEnvironment());
    first.start(testCrypt(), {QStringLiteral("-e"), QStringLiteral("pw"), input});
    QVERIFY(first.waitForStarted());
    QVERIFY(waitForProgressLines(first, 1));
    QVERIFY(writeFile(input + ".crypt.crypt", "Salted-V"));
    QVERIFY(crypt({QStringLiteral("-d"), QStringLiteral("pw"), input + ".crypt.crypt"}).exitCode !=
            0);
    QVERIFY(first.waitForFinished(-1));
    QCOMPARE(first.exitCode(), 0);
    QCOMPARE(QFileInfo(input + ".crypt").size(), size + 65 + (size / 65536) * 16);
    QCOMPARE(hiddenEntries(dir.path()), QStringList());
}

void TestCryptSeams::longDestinationNamesReplaced_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("namedTemporary");
    for (const int length : {238, 255}) {
        QTest::addRow("%d bytes", length) << length << false;
        QTest::addRow("%d bytes, named temporary", length) << length << true;
    }
}

void TestCryptSeams::longDestinationNamesReplaced()
{
    // Replacing a destination goes through a hidden name of its own, which
    // must not be longer than a name can be.
    QFETCH(int, length);
    QFETCH(bool, namedTemporary);
    QTemporaryDir dir;
    const QString plain = dir.filePath(QString(length - 6, QLatin1Char('n')));
    const QString destination = plain + QStringLiteral(".crypt");
    QVERIFY(writeFile(plain, "new content"));
    QVERIFY(writeFile(destination, "old"));
    const QProcessEnvironment environment =
        namedTemporary ? namedTemporaryEnvironment() : shredOnlyEnvironment();
    const ToolRun run =
        ToolRun::run(testCrypt(), {QStringLiteral("-e"), QStringLiteral("pw"), plain}, environment);
    QCOMPARE(run.standardError, QByteArray());
    QCOMPARE(run.exitCode, 0);
    QVERIFY(readFile(destination).startsWith("Salted-V"));
    QCOMPARE(entriesOf(dir.path()).size(), 2);
}

void TestCryptSeams::folderSwappedDuringRun_data()
{
    QTest::addColumn<bool>("namedTemporary");
    // The installed program: its key derivation, about a second after the
    // output is made, leaves time for the swap.
    QTest::newRow("unnamed output") << false;
    // The test build on a long input, under way.
    QTest::newRow("named temporary") << true;
}

void TestCryptSeams::folderSwappedDuringRun()
{
    // The folder is resolved once, when the output is made: putting a
    // symbolic link in its place meanwhile does not send the output elsewhere.
    QFETCH(bool, namedTemporary);
    QTemporaryDir dir;
    QDir root(dir.path());
    QVERIFY(root.mkdir(QStringLiteral("work")) && root.mkdir(QStringLiteral("elsewhere")));
    const QString input = dir.filePath(QStringLiteral("work/f"));
    if (namedTemporary)
        QVERIFY(makeSparseFile(input, qint64(1) << 30));
    else
        QVERIFY(writeFile(input, "content"));

    QProcess process;
    process.setProcessEnvironment(namedTemporary ? namedTemporaryEnvironment()
                                                 : shredOnlyEnvironment(realShred()));
    process.start(namedTemporary ? testCrypt() : realCrypt(),
                  {QStringLiteral("-e"), QStringLiteral("pw"), input});
    QVERIFY(process.waitForStarted());
    QVERIFY(waitForProgressLines(process, namedTemporary ? 2 : 1));
    QVERIFY(root.rename(QStringLiteral("work"), QStringLiteral("moved")));
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("elsewhere")), dir.filePath("work")));
    QVERIFY(process.waitForFinished(-1));
    QCOMPARE(process.readAllStandardError(), QByteArray());
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(entriesOf(dir.filePath(QStringLiteral("elsewhere"))), QStringList());
    QCOMPARE(entriesOf(dir.filePath(QStringLiteral("moved"))),
             QStringList({QStringLiteral("f"), QStringLiteral("f.crypt")}));
}

void TestCryptSeams::namesEscapedInErrorLines_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("made"); // what is at the path before the run
    QTest::addColumn<int>("exitCode");
    QTest::newRow("missing input") << "-e"
                                   << "nothing" << 5;
    QTest::newRow("decrypting a name without .crypt") << "-d"
                                                      << "file" << 2;
    QTest::newRow("not a regular file") << "-e"
                                        << "folder" << 5;
    QTest::newRow("input of -er a symbolic link") << "-er"
                                                  << "link" << 2;
}

void TestCryptSeams::namesEscapedInErrorLines()
{
    // A name is bytes that anyone who can make a file chooses: escape
    // sequences in it must not reach the terminal that shows the line.
    QFETCH(QString, option);
    QFETCH(QString, made);
    QFETCH(int, exitCode);
    QTemporaryDir dir;
    const QString path =
        dir.filePath(QString::fromLatin1("\x1b]0;owned\x07\x1b[31mred\rline\nbreak"));
    if (made == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(path));
    else if (made == QLatin1String("file"))
        QVERIFY(writeFile(path, "x"));
    else if (made == QLatin1String("link"))
        QVERIFY(writeFile(dir.filePath(QStringLiteral("target")), "x") &&
                QFile::link(dir.filePath(QStringLiteral("target")), path));
    const ToolRun run = crypt({option, QStringLiteral("pw"), path});
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY(run.standardError.endsWith('\n'));
    const QByteArray line = run.standardError.chopped(1);
    for (const char c : line)
        QVERIFY2(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f, line.constData());
    QVERIFY2(line.contains("\\x1b]0;owned\\x07\\x1b[31mred\\x0dline\\x0abreak"), line.constData());
}

QTEST_GUILESS_MAIN(TestCryptSeams)
#include "tst_CryptSeams.moc"
