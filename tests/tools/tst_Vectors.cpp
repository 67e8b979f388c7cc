// The stored vectors in tests/data/vectors: every build of CRYPT must keep
// reading them as they say, and the test build must still write the same
// bytes for those it made (those of version 2: version 1 is read, no longer
// written).

#include "ToolRun.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One vector file in memory: `fields` holds its "key: value" lines, `encrypted` the decoded bytes.
// Looking up an absent key in a const Vector yields an empty string, not an error.
struct Vector
{
    QString name;
    QMap<QString, QString> fields;
    QByteArray encrypted;
};

// Reads "key: value" lines until the line "encrypted-base64:", after which everything is data.
// Lines starting with # are skipped before that marker. A file that cannot be parsed gives empty
// members rather than a failure, so callers must check what they need.
Vector loadVector(const QString& path)
{
    Vector vector;
    vector.name = QFileInfo(path).completeBaseName();
    const QList<QByteArray> lines = readFile(path).split('\n');
    QByteArray base64;
    bool inData = false;
    for (const QByteArray& line : lines) {
        if (inData) {
            // split() has already taken the newlines away, so the wrapped lines join into one
            // Base64 string.
            base64 += line;
        } else if (line == "encrypted-base64:") {
            inData = true;
        } else if (!line.startsWith('#') && line.contains(": ")) {
            // The first ": " divides the line, so a value may contain another: "plaintext: text a:
            // b" gives the key "plaintext" and the value "text a: b".
            const qsizetype colon = line.indexOf(": ");
            vector.fields.insert(QString::fromUtf8(line.left(colon)),
                                 QString::fromUtf8(line.mid(colon + 2)));
        }
    }
    vector.encrypted = QByteArray::fromBase64(base64);
    return vector;
}

// Builds the plaintext from its short description, so large inputs need not be stored. "text abc"
// gives the three bytes abc; "pattern 300" gives 0 to 250 and then 0 to 48. A description of
// another form gives no bytes, just as "empty" does.
QByteArray plaintextOf(const QString& description)
{
    if (description == QLatin1String("empty"))
        return {};
    if (description.startsWith(QLatin1String("text ")))
        return description.mid(5).toUtf8();
    if (description.startsWith(QLatin1String("pattern "))) {
        // Left uninitialized because the loop below writes every byte.
        QByteArray bytes(description.mid(8).toLongLong(), Qt::Uninitialized);
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>(i % 251);
        return bytes;
    }
    return {};
}

// Sorted by name, so test rows keep a stable order. A missing folder gives an empty list, which
// would leave the other tests without rows; coverage() is what fails then.
QStringList vectorFiles()
{
    QDir dir(QStringLiteral(VORNIK_TEST_DATA_DIR "/vectors"));
    QStringList files;
    for (const QString& name : dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name))
        files << dir.filePath(name);
    return files;
}

} // namespace

class TestVectors : public QObject
{
    Q_OBJECT

private slots:
    void coverage();
    void decrypts_data();
    void decrypts();
    void writesSameBytes_data();
    void writesSameBytes();
};

void TestVectors::coverage()
{
    // Both formats, both forms, and damage, so that none goes missing unseen.
    QStringList names;
    for (const QString& file : vectorFiles())
        names << QFileInfo(file).completeBaseName();
    // The prefixes are anchored at the start of the name, so "native-v2-binary-" files cannot
    // stand in for "native-binary-".
    for (const char* prefix :
         {"native-binary-", "native-text-", "native-v2-binary-", "native-v2-text-",
          "native-v2-second-of-two", "openssl-binary", "openssl-text", "openssl-by-openssl",
          "native-wrong-password", "native-v2-wrong-password"})
        QVERIFY2(!names.filter(QRegularExpression(QStringLiteral("^") + prefix)).isEmpty(), prefix);
}

void TestVectors::decrypts_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("tool");
    // Two rows per vector, as the installed build and the test build must both read it.
    for (const QString& file : vectorFiles()) {
        const QString name = QFileInfo(file).completeBaseName();
        QTest::addRow("%s, installed build", qPrintable(name)) << file << realCrypt();
        QTest::addRow("%s, test build", qPrintable(name)) << file << testCrypt();
    }
}

void TestVectors::decrypts()
{
    QFETCH(QString, file);
    QFETCH(QString, tool);
    const Vector vector = loadVector(file);
    // Catches a vector file without data, which loadVector() passes on silently.
    QVERIFY(!vector.encrypted.isEmpty());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("vector.crypt"));
    QVERIFY(writeFile(path, vector.encrypted));
    const ToolRun run = ToolRun::run(tool, {QStringLiteral("-d"), vector.fields["password"], path},
                                     shredOnlyEnvironment());
    const QString expect = vector.fields["expect"];
    const QString output = dir.filePath(QStringLiteral("vector"));
    if (expect == QLatin1String("plaintext")) {
        QCOMPARE(run.exitCode, 0);
        const QByteArray plain = readFile(output);
        // The stored hash is checked first because it does not depend on plaintextOf(); the
        // comparison after it also proves that the description yields those bytes.
        QCOMPARE(QCryptographicHash::hash(plain, QCryptographicHash::Sha256).toHex(),
                 vector.fields["plaintext-sha256"].toLatin1());
        QCOMPARE(plain, plaintextOf(vector.fields["plaintext"]));
    } else {
        QVERIFY(expect.startsWith(QLatin1String("exit ")));
        // "exit 3" gives 3, the text after the first five characters. A vector without an "expect"
        // field fails the check above instead of passing as a refusal.
        QCOMPARE(run.exitCode, expect.mid(5).toInt());
        QVERIFY(!QFile::exists(output));
        // A refused input must stay, and no output or temporary file may be left beside it.
        QCOMPARE(entriesOf(dir.path()), QStringList(QStringLiteral("vector.crypt")));
    }
}

void TestVectors::writesSameBytes_data()
{
    QTest::addColumn<QString>("file");
    for (const QString& file : vectorFiles()) {
        const Vector vector = loadVector(file);
        // A native vector without a file salt is of version 1 and cannot be written again. OpenSSL
        // vectors have no such field either, so the name has to be checked too.
        const bool versionOne = vector.name.startsWith(QLatin1String("native-")) &&
                                !vector.fields.contains(QStringLiteral("file-salt"));
        if (vector.fields.contains(QStringLiteral("made-with")) && !versionOne)
            QTest::newRow(qPrintable(vector.name)) << file;
    }
}

void TestVectors::writesSameBytes()
{
    QFETCH(QString, file);
    const Vector vector = loadVector(file);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plain"));
    QVERIFY(writeFile(path, plaintextOf(vector.fields["plaintext"])));
    QProcessEnvironment environment = shredOnlyEnvironment();
    // Encryption normally picks a random salt; the test build takes it from the environment,
    // without which the bytes would differ from run to run.
    environment.insert(QStringLiteral("VORNIK_CRYPT_TEST_SALT"), vector.fields["salt"]);
    if (vector.fields.contains(QStringLiteral("file-salt")))
        environment.insert(QStringLiteral("VORNIK_CRYPT_TEST_FILE_SALT"),
                           vector.fields["file-salt"]);
    // "made-with" may hold several options: "--openssl-format -e" becomes two arguments, followed
    // by the password and the path.
    const QStringList arguments = vector.fields["made-with"].split(' ')
                                  << vector.fields["password"] << path;
    QCOMPARE(ToolRun::run(testCrypt(), arguments, environment).exitCode, 0);
    QCOMPARE(readFile(path + ".crypt"), vector.encrypted);
}

QTEST_GUILESS_MAIN(TestVectors)
#include "tst_Vectors.moc"
