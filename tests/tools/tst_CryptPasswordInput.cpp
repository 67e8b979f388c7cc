// CRYPT's password from a descriptor: exactly N bytes with --password-length,
// whatever they hold, for files, batches and the text form; the paths of the
// same descriptor right after them.

#include "ToolRun.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run
{
    int exitCode = -1;
    QByteArray standardOutput;
    QByteArray standardError;
};

Run cryptWithInput(const QStringList& arguments, const QByteArray& input)
{
    Run run;
    QProcess process;
    process.setProcessEnvironment(shredOnlyEnvironment());
    process.start(testCrypt(), arguments);
    if (!process.waitForStarted(-1))
        return run;
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(-1);
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.standardOutput = process.readAllStandardOutput();
    run.standardError = process.readAllStandardError();
    return run;
}

QStringList exactPassword(const QByteArray& password)
{
    return {QStringLiteral("--password-from"), QStringLiteral("0"),
            QStringLiteral("--password-length"), QString::number(password.size())};
}

// The window's call for files: the password, then the paths, on standard input.
Run fileRun(const QString& operation, const QByteArray& password, const QString& path)
{
    return cryptWithInput(exactPassword(password) + QStringList{QStringLiteral("--paths-from"),
                                                                QStringLiteral("0"), operation},
                          password + QFile::encodeName(path) + '\0');
}

// The window's call for texts: the password alone on standard input.
Run textRun(const QString& operation, const QByteArray& password, const QString& path)
{
    return cryptWithInput(exactPassword(password) + QStringList{operation, path}, password);
}

QByteArray longPassword(qsizetype size)
{
    QByteArray bytes = patternBytes(size, 9);
    // Every byte value but NUL and line feed would fit a script's reading;
    // these must not end it here.
    bytes[10] = '\n';
    bytes[20] = '\0';
    return bytes;
}

} // namespace

class TestCryptPasswordInput : public QObject
{
    Q_OBJECT

private slots:
    void everyPasswordRoundTrips_data();
    void everyPasswordRoundTrips();
    void descriptorPasswordKeepsItsQuotes();
    void shortDescriptorRefused();
    void scriptReadingStopsAtLineFeed();
};

void TestCryptPasswordInput::everyPasswordRoundTrips_data()
{
    // Each password is used whole: the same bytes cut where a script's
    // reading would stop (a line feed, a NUL) or at a carriage return do not
    // decrypt what it encrypted.
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<QByteArray>("prefix");
    QTest::newRow("5000 bytes") << longPassword(5000) << longPassword(5000).left(4096);
    QTest::newRow("1 MiB") << longPassword(1 << 20) << longPassword(1 << 20).left(10);
    QTest::newRow("line feed") << QByteArray("two\nlines") << QByteArray("two");
    QTest::newRow("NUL") << QByteArray("nul\0byte", 8) << QByteArray("nul");
    QTest::newRow("carriage return") << QByteArray("cr\r\n") << QByteArray("cr");
    QTest::newRow("an option's name") << QByteArray("--paths-from") << QByteArray("--paths");
    QTest::newRow("the format option") << QByteArray("--openssl-format") << QByteArray("--openssl");
    QTest::newRow("one byte") << QByteArray("\xff") << QByteArray();
}

void TestCryptPasswordInput::everyPasswordRoundTrips()
{
    QFETCH(QByteArray, password);
    QFETCH(QByteArray, prefix);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("file"));
    const QString text = dir.filePath(QStringLiteral("text"));
    const QByteArray content = patternBytes(70000, 3);
    QVERIFY(writeFile(file, content));
    QVERIFY(writeFile(text, content));

    Run run = fileRun(QStringLiteral("-e"), password, file);
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.standardOutput.contains("\nok 1 "));
    run = textRun(QStringLiteral("-er"), password, text);
    QCOMPARE(run.exitCode, 0);
    QVERIFY(!QFile::exists(text));
    QVERIFY(QFile::remove(file));

    if (!prefix.isEmpty()) {
        run = fileRun(QStringLiteral("-d"), prefix, file + ".crypt");
        QCOMPARE(run.exitCode, 3);
        QVERIFY(!QFile::exists(file));
        QCOMPARE(textRun(QStringLiteral("-dr"), prefix, text + ".crypt").exitCode, 3);
        QVERIFY(!QFile::exists(text));
    }
    QCOMPARE(fileRun(QStringLiteral("-d"), password, file + ".crypt").exitCode, 0);
    QCOMPARE(readFile(file), content);
    QCOMPARE(textRun(QStringLiteral("-dr"), password, text + ".crypt").exitCode, 0);
    QCOMPARE(readFile(text), content);
}

void TestCryptPasswordInput::descriptorPasswordKeepsItsQuotes()
{
    // Quote removal is for a password argument of the r forms; one from a
    // descriptor is the typed password as it is.
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("text"));
    QVERIFY(writeFile(text, "quoted"));
    QCOMPARE(textRun(QStringLiteral("-er"), "\"pw\"", text).exitCode, 0);
    const QString encrypted = text + ".crypt";
    ToolRun run =
        ToolRun::run(testCrypt(), {QStringLiteral("-dr"), QStringLiteral("pw"), encrypted},
                     shredOnlyEnvironment());
    QCOMPARE(run.exitCode, 3);
    run =
        ToolRun::run(testCrypt(), {QStringLiteral("-dr"), QStringLiteral("\"\"pw\"\""), encrypted},
                     shredOnlyEnvironment());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(readFile(text), QByteArray("quoted"));
}

void TestCryptPasswordInput::shortDescriptorRefused()
{
    // Fewer bytes than --password-length gives: nothing is read as paths,
    // nothing is written, and one line says why.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("file"));
    QVERIFY(writeFile(file, "x"));
    const QStringList before = entriesOf(dir.path());
    const Run batch = cryptWithInput(
        QStringList{"--password-from", "0", "--password-length", "9", "--paths-from", "0", "-e"},
        "pw");
    QCOMPARE(batch.exitCode, 2);
    QCOMPARE(batch.standardOutput, QByteArray());
    QVERIFY2(batch.standardError.contains("ended after 2 of the 9 password bytes"),
             batch.standardError.constData());
    QCOMPARE(batch.standardError.count('\n'), 1);
    const Run text = cryptWithInput(
        QStringList{"--password-from", "0", "--password-length", "1048576", "-er", file}, "pw");
    QCOMPARE(text.exitCode, 2);
    QCOMPARE(entriesOf(dir.path()), before);
}

void TestCryptPasswordInput::scriptReadingStopsAtLineFeed()
{
    // Without --password-length the descriptor keeps its meaning for
    // scripts: up to a line feed, at most 4096 bytes.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("file"));
    QVERIFY(writeFile(file, "script"));
    Run run = cryptWithInput({"--password-from", "0", "-e", file}, "pw\nrest");
    QCOMPARE(run.exitCode, 0);
    QVERIFY(QFile::remove(file));
    QCOMPARE(ToolRun::run(testCrypt(),
                          {QStringLiteral("-d"), QStringLiteral("pw"), file + ".crypt"},
                          shredOnlyEnvironment())
                 .exitCode,
             0);
    QCOMPARE(readFile(file), QByteArray("script"));
    run = cryptWithInput({"--password-from", "0", "-e", file}, QByteArray(5000, 'a'));
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.standardError.contains("longer than 4096 bytes"));
}

QTEST_GUILESS_MAIN(TestCryptPasswordInput)
#include "tst_CryptPasswordInput.moc"
