// CRYPT and the age format as a command: names, switches, the failures that
// must leave every file as it was, and what a batch of age files costs.

#include "ToolRun.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Runs the test build of CRYPT as a child process and judges it from outside: exit status, output,
// and the files left in a temporary folder. Age files are not stored as fixtures but made by
// ageFileOf() with the same program, then cut or edited at computed offsets to give the inputs
// that must be refused. Table-driven tests take their rows from the matching _data slot, and the
// remaining tests set up their own files. Runs that care about cost go through
// countingEnvironment(), whose output scryptRuns() counts.
const QString kPassword = QStringLiteral("a passphrase");

// Adds the variable that asks the test build to report its key derivations on standard error.
// scryptRuns() has lines to count only for a run started this way.
QProcessEnvironment countingEnvironment()
{
    QProcessEnvironment environment = shredOnlyEnvironment();
    environment.insert(QStringLiteral("VORNIK_CRYPT_TEST_SHOW_DERIVATIONS"), QStringLiteral("1"));
    return environment;
}

int scryptRuns(const ToolRun& run)
{
    return int(run.standardError.count("CRYPT: test: scrypt derivation"));
}

// An omitted environment arrives here empty and is replaced by shredOnlyEnvironment(), so a caller
// passes one only to add to that default.
ToolRun crypt(const QStringList& arguments, const QProcessEnvironment& environment = {})
{
    return ToolRun::run(testCrypt(), arguments,
                        environment.isEmpty() ? shredOnlyEnvironment() : environment);
}

// An age file of `plain` made by the test build.
QByteArray ageFileOf(const QByteArray& plain, bool armored = false)
{
    // The folder goes away when the function returns, so the result has to be read into memory
    // before that.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plain"));
    writeFile(path, plain);
    // With -er the result is armored text, with -e binary. Both land in the same name with .age
    // added.
    crypt({QStringLiteral("--format"), QStringLiteral("age"),
           armored ? QStringLiteral("-er") : QStringLiteral("-e"), kPassword, path});
    return readFile(path + QStringLiteral(".age"));
}

} // namespace

// Qt Test runs the private slots, calling each _data slot first and then its partner once per row.
// A row's column names must match the QFETCH names in the partner.
class TestCryptAge : public QObject
{
    Q_OBJECT

private slots:
    void namesOfTheOutput_data();
    void namesOfTheOutput();
    void wrongOptions_data();
    void wrongOptions();
    void refusedFilesLeaveEverythingAsItWas_data();
    void refusedFilesLeaveEverythingAsItWas();
    void refusedBeforeScrypt_data();
    void refusedBeforeScrypt();
    void armoredTextRoundTrip();
    void batchPaysOneScryptPerFile();
    void planHonoursTheFormat();
};

void TestCryptAge::namesOfTheOutput_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");
    QTest::addColumn<bool>("ageInput"); // for decryption: an age file, else native
    // The switch comes last on purpose: --format is refused after it, and namesOfTheOutput() reads
    // the last option to tell encrypting from decrypting.
    const QStringList age{QStringLiteral("--format"), QStringLiteral("age"), QStringLiteral("-e")};
    QTest::newRow("encrypt NAME to NAME.age") << age << "notes.txt"
                                              << "notes.txt.age" << false;
    QTest::newRow("an .age name is encrypted again") << age << "old.age"
                                                     << "old.age.age" << false;
    QTest::newRow("--format native") << QStringList{"--format", "native", "-e"} << "notes"
                                     << "notes.crypt" << false;
    QTest::newRow("decrypt NAME.age") << QStringList{"-d"} << "notes.age"
                                      << "notes" << true;
    // This row and the next cross name and content: the format must be found from the bytes, while
    // either suffix is simply taken off to name the output.
    QTest::newRow("an age file named NAME.crypt") << QStringList{"-d"} << "notes.crypt"
                                                  << "notes" << true;
    QTest::newRow("a native file named NAME.age") << QStringList{"-d"} << "notes.age"
                                                  << "notes" << false;
    QTest::newRow("--format age changes nothing in decrypting")
        << QStringList{"--format", "age", "-d"} << "notes.crypt"
        << "notes" << true;
}

void TestCryptAge::namesOfTheOutput()
{
    QFETCH(QStringList, options);
    QFETCH(QString, input);
    QFETCH(QString, output);
    QFETCH(bool, ageInput);
    QTemporaryDir dir;
    // 70000 bytes are more than one 65536-byte age chunk, leaving 4464 bytes for a second one.
    const QByteArray plain = patternBytes(70000);
    const bool decrypting = options.last() == QLatin1String("-d");
    QByteArray content = plain;
    // The encrypted bytes are made under a neutral name and later stored under the row's input
    // name, so that a name can disagree with its content.
    if (decrypting) {
        const QString made = dir.filePath(QStringLiteral("made"));
        writeFile(made, plain);
        QCOMPARE(crypt({QStringLiteral("--format"),
                        ageInput ? QStringLiteral("age") : QStringLiteral("native"),
                        QStringLiteral("-e"), kPassword, made})
                     .exitCode,
                 0);
        content = readFile(made + (ageInput ? QStringLiteral(".age") : QStringLiteral(".crypt")));
        // Both helper files must go, because the folder is compared below with exactly the input
        // and the output.
        QDir(dir.path()).remove(QStringLiteral("made"));
        QDir(dir.path())
            .remove(ageInput ? QStringLiteral("made.age") : QStringLiteral("made.crypt"));
    }
    QVERIFY(writeFile(dir.filePath(input), content));
    const ToolRun run = crypt(options + QStringList{kPassword, dir.filePath(input)});
    QCOMPARE(run.exitCode, 0);
    // The input is expected to remain beside the output after both -e and -d.
    QStringList expected{input, output};
    expected.sort();
    QCOMPARE(entriesOf(dir.path()), expected);
    const QByteArray written = readFile(dir.filePath(output));
    if (decrypting)
        QCOMPARE(written, plain);
    else if (options.contains(QStringLiteral("age")))
        QVERIFY(written.startsWith("age-encryption.org/v1\n-> scrypt "));
    else
        QVERIFY(written.startsWith("Salted-V"));
}

void TestCryptAge::wrongOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("both formats") << QStringList{"--format", "age", "--openssl-format", "-e"};
    QTest::newRow("an unknown format") << QStringList{"--format", "zip", "-e"};
    // With the password and path appended, the password stands where the format's name belongs, so
    // this is refused as a bad format.
    QTest::newRow("no format named") << QStringList{"--format"};
    // After -e the next argument is the password's place, so --format there must be refused and
    // not taken as a password.
    QTest::newRow("after the switch") << QStringList{"-e", "--format", "age"};
    // Taking .age off this name leaves nothing to call the output.
    QTest::newRow("decrypting .age alone") << QStringList{"-d"};
}

void TestCryptAge::wrongOptions()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir dir;
    const QString path = dir.filePath(
        arguments.last() == QLatin1String("-d") ? QStringLiteral(".age") : QStringLiteral("x"));
    QVERIFY(writeFile(path, "plain"));
    const ToolRun run = crypt(arguments + QStringList{kPassword, path});
    // Status 2 stands for a wrong command line, as opposed to 3 and 4 for the file's content in
    // the tests below.
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.standardError.startsWith("CRYPT: "));
    QCOMPARE(entriesOf(dir.path()).size(), 1);
}

void TestCryptAge::refusedFilesLeaveEverythingAsItWas_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("exitCode");
    // Three full chunks and one of 5 bytes. Encrypted, each chunk gains a 16-byte tag: three times
    // 65552 bytes, then 21.
    const QByteArray whole = ageFileOf(patternBytes(3 * 65536 + 5));
    // The 49 covers the newline found, "--- ", 43 characters of MAC and the closing newline. The
    // sum is therefore the offset of the first chunk.
    const qsizetype headerEnd = whole.indexOf("\n---") + 49 + 16; // MAC line, then the nonce
    // The last chunk shrinks from 21 to 18 bytes, still longer than a tag, so it is the tag check
    // that has to fail.
    QTest::newRow("cut inside the last chunk") << whole.left(whole.size() - 3) << 3;
    // What remains is two intact chunks. Only the missing mark of a final chunk shows that the
    // file was cut.
    QTest::newRow("cut at a chunk boundary") << whole.left(headerEnd + 2 * 65552) << 3;
    QTest::newRow("a byte appended") << whole + QByteArray(1, '\0') << 3;
    QByteArray swapped = whole;
    // Both pieces are taken from the untouched original, so the second replacement does not pick
    // up what the first wrote. Each chunk is still intact, but its position is part of its nonce.
    swapped.replace(headerEnd, 65552, whole.mid(headerEnd + 65552, 65552));
    swapped.replace(headerEnd + 65552, 65552, whole.mid(headerEnd, 65552));
    QTest::newRow("two chunks swapped") << swapped << 3;
    QByteArray flipped = whole;
    // Counting 40 back from the end passes the 21-byte last chunk and the third chunk's tag, and
    // hits the third chunk's ciphertext. Two chunks have already decrypted well by then, so output
    // must not be in place before the end.
    flipped[flipped.size() - 40] = char(flipped[flipped.size() - 40] ^ 1);
    QTest::newRow("a payload byte changed") << flipped << 3;
    QByteArray salt = whole;
    // The version line takes 22 bytes and "-> scrypt " another 10, so the salt starts at 32 and
    // this is its fourth character. Another base64 letter keeps the header readable; the derived
    // key is what comes out wrong.
    salt[35] = salt[35] == 'A' ? 'B' : 'A';
    QTest::newRow("the salt changed") << salt << 3;
    const QByteArray armored = ageFileOf("a text", true);
    // The BEGIN line ends at offset 34, so the search from 40 finds the end of the first base64
    // line. The extra newline splits the second line after 9 characters.
    QTest::newRow("armor with a line re-wrapped")
        << QByteArray(armored).replace(armored.indexOf('\n', 40) + 10, 0, "\n") << 3;
    QTest::newRow("armor with text after it") << armored + "-- \nsignature\n" << 3;
    // The marker is no longer at the start, so the file is not recognised as age at all: status 4,
    // not the 3 of a damaged one.
    QTest::newRow("armor with text before it") << "Hello,\n" + armored << 4;
}

void TestCryptAge::refusedFilesLeaveEverythingAsItWas()
{
    QFETCH(QByteArray, file);
    QFETCH(int, exitCode);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(QStringLiteral("data.age")), file));
    // A file already stands where the output would go. A refusal must neither replace nor remove
    // it.
    QVERIFY(writeFile(dir.filePath(QStringLiteral("data")), "an existing file"));
    // The second round reuses the files of the first, which works only because a refused run
    // changes nothing, even with -dr, which removes its input on success.
    for (const QString& form : {QStringLiteral("-d"), QStringLiteral("-dr")}) {
        const ToolRun run = crypt({form, kPassword, dir.filePath(QStringLiteral("data.age"))});
        QCOMPARE(run.exitCode, exitCode);
        QCOMPARE(run.standardError.count('\n'), 1);
        QCOMPARE(entriesOf(dir.path()), (QStringList{"data", "data.age"}));
        QCOMPARE(readFile(dir.filePath(QStringLiteral("data"))), QByteArray("an existing file"));
        QCOMPARE(readFile(dir.filePath(QStringLiteral("data.age"))), file);
    }
}

void TestCryptAge::refusedBeforeScrypt_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("message");
    const QByteArray whole = ageFileOf("short");
    QByteArray costly = whole;
    // " 10" ending the stanza line is the work factor the test build writes; should that cost
    // change, these searches must follow. The edit also breaks the MAC, but that can be checked
    // only after scrypt, so the limit has to act first.
    costly.replace(costly.indexOf(" 10\n"), 4, " 23\n");
    QTest::newRow("work factor 2^23") << costly << 4 << QByteArray("2^23, above the largest");
    QByteArray huge = whole;
    // Twenty nines do not fit in 64 bits, so reading the number must not wrap round to a small
    // factor.
    huge.replace(huge.indexOf(" 10\n"), 4, " 99999999999999999999\n");
    QTest::newRow("an enormous work factor") << huge << 4 << QByteArray("above the largest");
    const qsizetype macEnd = whole.indexOf("\n---") + 49;
    // The header and the 16-byte nonce are complete, with nothing after them. Even an empty
    // plaintext has one chunk, consisting of its tag.
    QTest::newRow("no payload") << whole.left(macEnd + 16) << 3 << QByteArray("holds no chunk");
    QTest::newRow("no nonce") << whole.left(macEnd + 7) << 3 << QByteArray("nonce");
    // Ten bytes of a chunk cannot hold the 16-byte tag, which the length alone shows without a
    // key.
    QTest::newRow("a cut first chunk")
        << whole.left(macEnd + 16 + 10) << 3 << QByteArray("shorter than a tag");
    QByteArray x25519 = whole;
    x25519.replace("-> scrypt", "-> X25519");
    QTest::newRow("no scrypt stanza") << x25519 << 4 << QByteArray("X25519 and other recipients");
}

void TestCryptAge::refusedBeforeScrypt()
{
    QFETCH(QByteArray, file);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, message);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(QStringLiteral("data.age")), file));
    const ToolRun run =
        crypt({QStringLiteral("-d"), kPassword, dir.filePath(QStringLiteral("data.age"))},
              countingEnvironment());
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.standardError.contains(message), run.standardError.constData());
    // The point of these rows: a file that its header or length already rules out costs no
    // derivation.
    QCOMPARE(scryptRuns(run), 0);
    QCOMPARE(entriesOf(dir.path()), QStringList(QStringLiteral("data.age")));
}

void TestCryptAge::armoredTextRoundTrip()
{
    // -er writes the armor age writes; -dr reads it back, also with the
    // white space and CRLF line ends a mail or a paste may add.
    QTemporaryDir dir;
    const QByteArray text = QStringLiteral("Grüße, 5 € — Привет\n").toUtf8();
    const QByteArray armored = ageFileOf(text, true);
    QVERIFY(armored.startsWith("-----BEGIN AGE ENCRYPTED FILE-----\n"));
    QVERIFY(armored.endsWith("\n-----END AGE ENCRYPTED FILE-----\n"));
    for (const QByteArray& line : armored.split('\n'))
        QVERIFY(line.size() <= 64 || line.startsWith("-----"));
    const QString path = dir.filePath(QStringLiteral("text.age"));
    // The second form starts with an empty CRLF line and two spaces, has CRLF throughout, and ends
    // in a line holding a tab.
    for (const QByteArray& form :
         {armored, "\r\n  " + QByteArray(armored).replace("\n", "\r\n") + "\n\t\n"}) {
        // Written anew in each round, since a successful -dr removes its input, as checked at the
        // end of the loop.
        QVERIFY(writeFile(path, form));
        // The file was made with the bare password. The double quotes given here must not count as
        // part of it.
        const ToolRun run = crypt({QStringLiteral("-dr"), '"' + kPassword + '"', path});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(readFile(dir.filePath(QStringLiteral("text"))), text);
        QVERIFY(!QFile::exists(path));
    }
}

void TestCryptAge::batchPaysOneScryptPerFile()
{
    // The format has no batch key: each file has a stanza of its own.
    QTemporaryDir dir;
    QStringList paths;
    for (int i = 0; i < 3; ++i) {
        paths << dir.filePath(QStringLiteral("file%1").arg(i));
        // The sizes are 0, 1000 and 2000 bytes, so an empty file is in the batch and costs a
        // derivation like the others.
        QVERIFY(writeFile(paths.last(), patternBytes(1000 * i, i)));
    }
    const ToolRun encrypted =
        crypt(QStringList{"--format", "age", "-e", kPassword} + paths, countingEnvironment());
    QCOMPARE(encrypted.exitCode, 0);
    QCOMPARE(scryptRuns(encrypted), 3);
    QCOMPARE(encrypted.standardOutput.count("\nok "), 3);
    QStringList encryptedPaths;
    for (const QString& path : paths) {
        encryptedPaths << path + QStringLiteral(".age");
        // With the plaintexts gone, the comparison at the end can only be met by what decryption
        // writes.
        QVERIFY(QFile::remove(path));
    }
    const ToolRun decrypted =
        crypt(QStringList{"-d", kPassword} + encryptedPaths, countingEnvironment());
    QCOMPARE(decrypted.exitCode, 0);
    QCOMPARE(scryptRuns(decrypted), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(readFile(paths[i]), patternBytes(1000 * i, i));
}

void TestCryptAge::planHonoursTheFormat()
{
    // The plan names the destinations the run would write: NAME.age.
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("a"));
    const QString encrypted = dir.filePath(QStringLiteral("b.age"));
    QVERIFY(writeFile(plain, "a"));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("a.age")), "in the way"));
    QVERIFY(writeFile(encrypted, ageFileOf("b")));
    QProcess process;
    process.setProcessEnvironment(shredOnlyEnvironment());
    // Sends one path, ended by NUL, on standard input and returns the plan. Closing the channel
    // ends the list, and waiting for the finish lets the same QProcess be started again.
    const auto plan = [&](const QStringList& arguments, const QString& path) {
        process.start(testCrypt(), arguments);
        process.waitForStarted();
        process.write(QFile::encodeName(path) + '\0');
        process.closeWriteChannel();
        process.waitForFinished();
        return process.readAllStandardOutput();
    };
    QCOMPARE(plan({"--plan", "--format", "age", "--paths-from", "0", "-e"}, plain),
             "plan 1 " + QFile::encodeName(plain) + ' ' + QFile::encodeName(plain) +
                 ".age exists\n");
    // No --format is given: the age file's output name follows without it.
    QCOMPARE(plan({"--plan", "--paths-from", "0", "-d"}, encrypted),
             "plan 1 " + QFile::encodeName(encrypted) + ' ' +
                 QFile::encodeName(dir.filePath(QStringLiteral("b"))) + " absent\n");
    // Planning must write nothing: only the three files made above are there.
    QCOMPARE(entriesOf(dir.path()), (QStringList{"a", "a.age", "b.age"}));
}

// The tests need no display, so a main without a GUI application is enough. The moc include below
// is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestCryptAge)
#include "tst_CryptAge.moc"
