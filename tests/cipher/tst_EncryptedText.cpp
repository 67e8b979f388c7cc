// Whether a text is an encrypted text that Vornik reads, which decides
// whether its copy is secret and whether it may be encrypted: the test
// vectors that CRYPT and openssl wrote, and texts that only look like them.

#include "cipher/EncryptedText.h"

#include <QFile>
#include <QtTest>

using vornik::cipher::announcedEncryptedTextForm;
using vornik::cipher::EncryptedTextForm;
using vornik::cipher::isEncryptedText;

namespace {

// The bytes a vector file holds after its "encrypted-base64:" line.
QByteArray vectorBytes(const QString& name)
{
    QFile file(QStringLiteral(VORNIK_TEST_DATA_DIR "/vectors/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray content = file.readAll();
    const qsizetype start = content.indexOf("encrypted-base64:\n");
    if (start < 0)
        return {};
    return QByteArray::fromBase64(content.mid(start + 18));
}

QString vectorText(const QString& name)
{
    return QString::fromLatin1(vectorBytes(name));
}

// What `openssl enc -a` writes of the file: base64 in lines of 64, or on
// one line with -A.
QString openSslBase64(const QByteArray& file, bool oneLine)
{
    const QByteArray base64 = file.toBase64();
    if (oneLine)
        return QString::fromLatin1(base64 + '\n');
    QByteArray lines;
    for (qsizetype at = 0; at < base64.size(); at += 64)
        lines += base64.mid(at, 64) + '\n';
    return QString::fromLatin1(lines);
}

// The armored text of a vector of the age test kit, after its header.
QString ageKitText(const QString& name)
{
    QFile file(QStringLiteral(VORNIK_TEST_DATA_DIR "/age-testkit/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray content = file.readAll();
    return QString::fromLatin1(content.mid(content.indexOf("\n\n") + 2));
}

using Form = std::optional<EncryptedTextForm>;

} // namespace

Q_DECLARE_METATYPE(Form)

class TestEncryptedText : public QObject
{
    Q_OBJECT

private slots:
    void tellsEncryptedTexts_data();
    void tellsEncryptedTexts();
};

void TestEncryptedText::tellsEncryptedTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("encrypted");
    QTest::addColumn<Form>("announced");
    const Form native = EncryptedTextForm::NativeText;
    const Form openSsl = EncryptedTextForm::OpenSslText;
    const Form base64 = EncryptedTextForm::OpenSslBase64;
    const Form none;

    const QString shortText = vectorText(QStringLiteral("native-v2-text-short.txt"));
    QVERIFY(shortText.startsWith(QLatin1String("Salted-V\n")));
    QTest::newRow("native, version 2") << shortText << true << native;
    QTest::newRow("native, version 1")
        << vectorText(QStringLiteral("native-text-short.txt")) << true << native;
    QTest::newRow("native, empty plaintext")
        << vectorText(QStringLiteral("native-text-empty.txt")) << true << native;
    QTest::newRow("OpenSSL-compatible text form")
        << vectorText(QStringLiteral("openssl-text.txt")) << true << openSsl;
    const QByteArray byOpenSsl = vectorBytes(QStringLiteral("openssl-by-openssl.txt"));
    QTest::newRow("openssl enc -a") << openSslBase64(byOpenSsl, false) << true << base64;
    QTest::newRow("openssl enc -a -A") << openSslBase64(byOpenSsl, true) << true << base64;
    // Damage the format cannot see is still an encrypted text (CRYPT finds it).
    QTest::newRow("a changed character")
        << vectorText(QStringLiteral("native-text-changed-character.txt")) << true << native;

    // Mail and chat reflow it, and a text view may give it CR LF line ends.
    QString reflowed = shortText;
    reflowed.replace(QLatin1Char('\n'), QStringLiteral("\r\n  "));
    QTest::newRow("reflowed with CR LF and blanks") << reflowed << true << native;
    QTest::newRow("blank lines after it") << shortText + QStringLiteral("\n\n") << true << native;

    // Texts that only begin like one, the first of them a secret.
    QTest::newRow("Salted caramel")
        << QStringLiteral("Salted caramel; my PIN is 4711") << false << none;
    QTest::newRow("Salted__ and words")
        << QStringLiteral("Salted__ is what my cat is called") << false << openSsl;
    QTest::newRow("Salted-V and a word") << QStringLiteral("Salted-Very good") << false << none;
    QTest::newRow("magic alone") << QStringLiteral("Salted-V\n") << false << native;
    QTest::newRow("too short for a header")
        << QStringLiteral("Salted-V\nAgAAAAEAAAEA\n") << false << native;
    QTest::newRow("unknown version")
        << QStringLiteral("Salted-V\n") + QString::fromLatin1(QByteArray(80, '\x07').toBase64())
        << false << native;
    QTest::newRow("a stray character")
        << vectorText(QStringLiteral("native-text-stray-character.txt")) << false << native;
    // Read by its code, not its low byte: U+0141 would be "A", U+012B "+".
    for (const char16_t outside : {u'\u0141', u'\u012b', u'\u00a0'}) {
        QString changed = shortText;
        changed[20] = QChar(outside);
        QTest::addRow("U+%04X in the base64", unsigned(outside)) << changed << false << native;
    }
    QTest::newRow("a signature after it")
        << shortText + QStringLiteral("-- \nAnna") << false << native;
    QTest::newRow("padding in the middle")
        << QStringLiteral("Salted__\n") + QString::fromLatin1(QByteArray(24, 'a').toBase64()) +
               QStringLiteral("==") + QString::fromLatin1(QByteArray(24, 'a').toBase64())
        << false << openSsl;
    QTest::newRow("OpenSSL text, not whole blocks")
        << QStringLiteral("Salted__\n") + QString::fromLatin1(QByteArray(30, 'a').toBase64())
        << false << openSsl;
    QTest::newRow("base64 of another magic")
        << QStringLiteral("U2FsdGVkX1ZW") + QString::fromLatin1(QByteArray(36, 'a').toBase64())
        << false << base64;
    QTest::newRow("base64 prefix and words")
        << QStringLiteral("U2FsdGVkX1 is how it begins") << false << base64;
    QTest::newRow("the plaintext of a vector")
        << vectorText(QStringLiteral("not-encrypted.txt")) << false << none;
    QTest::newRow("a blank before the magic") << QStringLiteral(" ") + shortText << false << none;
    QTest::newRow("lower case magic") << shortText.toLower() << false << none;
    QTest::newRow("empty") << QString() << false << none;

    // age's armor, as `age -a` and `CRYPT --format age -er` write it.
    const Form age = EncryptedTextForm::AgeArmor;
    const QString armor = ageKitText(QStringLiteral("armor_scrypt"));
    QVERIFY(armor.startsWith(QLatin1String("-----BEGIN AGE ENCRYPTED FILE-----\n")));
    QTest::newRow("age armor") << armor << true << age;
    QTest::newRow("age armor with white space around it")
        << ageKitText(QStringLiteral("armor_whitespace_outside")) << true << age;
    QTest::newRow("age armor with CRLF") << ageKitText(QStringLiteral("armor_crlf")) << true << age;
    QTest::newRow("age armor without its last line")
        << ageKitText(QStringLiteral("armor_no_end_line")) << false << age;
    QTest::newRow("age armor with a signature after it")
        << armor + QStringLiteral("-- \nAnna\n") << false << age;
    QTest::newRow("age armor around something else")
        << QStringLiteral("-----BEGIN AGE ENCRYPTED FILE-----\n") +
               QString::fromLatin1(QByteArray(120, 'x').toBase64()) +
               QStringLiteral("\n-----END AGE ENCRYPTED FILE-----\n")
        << false << age;
    QTest::newRow("another armor")
        << QStringLiteral("-----BEGIN PGP MESSAGE-----\n") << false << none;
    QTest::newRow("text before age armor") << QStringLiteral("Hello,\n") + armor << false << none;
}

void TestEncryptedText::tellsEncryptedTexts()
{
    QFETCH(QString, text);
    QFETCH(bool, encrypted);
    QFETCH(Form, announced);
    QCOMPARE(isEncryptedText(text), encrypted);
    QCOMPARE(announcedEncryptedTextForm(text), announced);
}

QTEST_GUILESS_MAIN(TestEncryptedText)
#include "tst_EncryptedText.moc"
