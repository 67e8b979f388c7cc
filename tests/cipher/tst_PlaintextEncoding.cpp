// Which bytes a text is encrypted as, and which text a plaintext reads as:
// the functions alone, and the same through the text job with the real CRYPT
// (its test build) on the other side.

#include "cipher/PlaintextEncoding.h"
#include "cipher/TextCipherJob.h"
#include "TextRunSupport.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace vornik::cipher;

namespace {

const QString password = QStringLiteral("pass word");

QByteArray fromHex(const char* hex)
{
    return QByteArray::fromHex(hex);
}

} // namespace

class TestPlaintextEncoding : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void encodesTexts_data();
    void encodesTexts();
    void decodesPlaintexts_data();
    void decodesPlaintexts();
    void brokenTextIsNeverWritten();

private:
    // CRYPT run as in a shell, on a file in the test's folder; the path of
    // what it wrote, or an empty string when it failed.
    QString runCrypt(const QString& mode, const QString& path) const;
    QByteArray plaintextBytesOf(const QString& encryptedText) const;
    QString encryptedTextOf(const QByteArray& plaintextBytes) const;

    const ToolPaths m_tools = ToolPaths::inDirectory(QStringLiteral(VORNIK_TEST_TOOLS_DIR));
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestPlaintextEncoding::init()
{
    QVERIFY2(QFileInfo(m_tools.crypt).isExecutable(), qPrintable(m_tools.crypt));
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

QString TestPlaintextEncoding::runCrypt(const QString& mode, const QString& path) const
{
    QProcess crypt;
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("SHRED"), m_tools.shred);
    crypt.setProcessEnvironment(environment);
    crypt.start(m_tools.crypt, {mode, QLatin1Char('"') + password + QLatin1Char('"'), path});
    if (!crypt.waitForFinished(-1) || crypt.exitStatus() != QProcess::NormalExit ||
        crypt.exitCode() != 0) {
        qWarning("CRYPT %s: %s", qPrintable(mode), crypt.readAllStandardError().constData());
        return {};
    }
    return mode == QLatin1String("-er") ? path + QStringLiteral(".crypt") : path.chopped(6);
}

QByteArray TestPlaintextEncoding::plaintextBytesOf(const QString& encryptedText) const
{
    const QString path = m_dir->filePath(QStringLiteral("from-window.crypt"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(encryptedText.toLatin1()) < 0)
        return {};
    file.close();
    QFile plain(runCrypt(QStringLiteral("-dr"), path));
    return plain.open(QIODevice::ReadOnly) ? plain.readAll() : QByteArray("(no plaintext)");
}

QString TestPlaintextEncoding::encryptedTextOf(const QByteArray& plaintextBytes) const
{
    const QString path = m_dir->filePath(QStringLiteral("from-shell"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(plaintextBytes) < 0)
        return {};
    file.close();
    QFile encrypted(runCrypt(QStringLiteral("-er"), path));
    return encrypted.open(QIODevice::ReadOnly) ? QString::fromLatin1(encrypted.readAll())
                                               : QString();
}

void TestPlaintextEncoding::encodesTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    // Every text Mac OS Roman can write keeps exactly its Mac OS Roman bytes.
    QTest::newRow("ASCII") << QStringLiteral("Plain text, 1 + 1 = 2\n\ttab")
                           << QByteArray("Plain text, 1 + 1 = 2\n\ttab");
    QTest::newRow("French") << QStringLiteral("Où est le café ? À bientôt, œuvre")
                            << fromHex("4f9d20657374206c65206361668e203f20cb2062696"
                                       "56e7499742c20cf75767265");
    QTest::newRow("German") << QStringLiteral("Grüße aus Köln, Äpfel")
                            << fromHex("47729fa76520617573204b9a6c6e2c20807066656c");
    QTest::newRow("euro sign and U+F8FF") << QStringLiteral("5 € \uF8FF") << fromHex("3520db20f0");
    // Mac OS Roman bytes that begin a UTF-8 sequence but end before it does.
    QTest::newRow("cut-off sequence at the end stays Mac OS Roman")
        << QStringLiteral("a‚Ç") << fromHex("61e282");
    QTest::newRow("empty") << QString() << QByteArray();

    // Every other text is UTF-8, without a byte-order mark.
    const QStringList utf8Texts{
        QStringLiteral("Привет, мир"),
        QStringLiteral("Καλημέρα κόσμε"),
        QStringLiteral("Zażółć gęślą jaźń, ręka"),
        QStringLiteral("你好，世界"),
        QStringLiteral("ok \U0001F600"),
        QStringLiteral("cafe\u0301"),
        QStringLiteral("Grüße and Привет on one line\n"),
    };
    for (const QString& text : utf8Texts)
        QTest::newRow(qPrintable(QStringLiteral("UTF-8: ") + text)) << text << text.toUtf8();
    // "√©" in Mac OS Roman is C3 A9, which reads as UTF-8 "é".
    QTest::newRow("Mac OS Roman bytes that read as UTF-8")
        << QStringLiteral("√©") << fromHex("e2889ac2a9");
    // Reading drops one leading mark, so the text's own gets one in front.
    QTest::newRow("text beginning with U+FEFF")
        << QStringLiteral("\uFEFFhi") << fromHex("efbbbfefbbbf6869");
}

void TestPlaintextEncoding::encodesTexts()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);

    const std::optional<QByteArray> encoded = encodePlaintext(text);
    QVERIFY(encoded);
    QCOMPARE(encoded->toHex(' '), bytes.toHex(' '));
    QCOMPARE(decodePlaintext(*encoded), text);

    // The same bytes go to CRYPT, and the text comes back whole.
    TextCipherJob job(m_tools);
    const PipelineResult encrypted =
        pipeline_test::finishedRun(job, CipherDirection::Encrypt, password, text);
    QVERIFY2(encrypted.hasResult(), qPrintable(encrypted.failureMessage()));
    QVERIFY(encrypted.text->startsWith(QStringLiteral("Salted")));
    QCOMPARE(plaintextBytesOf(*encrypted.text).toHex(' '), bytes.toHex(' '));

    const PipelineResult decrypted =
        pipeline_test::finishedRun(job, CipherDirection::Decrypt, password, *encrypted.text);
    QVERIFY2(decrypted.hasResult(), qPrintable(decrypted.failureMessage()));
    QCOMPARE(*decrypted.text, text);
}

void TestPlaintextEncoding::decodesPlaintexts_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    const QString shellText = QStringLiteral("Grüße, Привет 😀\n");
    QTest::newRow("UTF-8 from a shell") << shellText.toUtf8() << shellText;
    QTest::newRow("UTF-8 with a byte-order mark")
        << fromHex("efbbbf") + shellText.toUtf8() << shellText;
    QTest::newRow("byte-order mark before ASCII") << fromHex("efbbbf") + "abc"
                                                  << "abc";
    QTest::newRow("byte-order mark alone") << fromHex("efbbbf") << QString();
    QTest::newRow("only a leading mark is dropped")
        << fromHex("efbbbfefbbbf61efbbbf") << QStringLiteral("\uFEFFa\uFEFF");
    QTest::newRow("ASCII") << QByteArray("just ASCII\r\n") << QStringLiteral("just ASCII\r\n");
    QTest::newRow("empty") << QByteArray() << QString();

    // Mac OS Roman accented letters are never well-formed UTF-8 here.
    QTest::newRow("Mac OS Roman German")
        << fromHex("47729fa76520617573204b9a6c6e") << QStringLiteral("Grüße aus Köln");
    QTest::newRow("Mac OS Roman French")
        << fromHex("4361668e2c20cb206269656e7499742c20db") << QStringLiteral("Café, À bientôt, €");

    // Not strict UTF-8: read as Mac OS Roman, every byte a character.
    QTest::newRow("overlong slash") << fromHex("c0af") << QStringLiteral("¿Ø");
    QTest::newRow("overlong in three bytes") << fromHex("e080af") << QStringLiteral("‡ÄØ");
    QTest::newRow("lone continuation byte") << fromHex("618062") << QStringLiteral("aÄb");
    QTest::newRow("surrogate") << fromHex("eda080") << QStringLiteral("Ì†Ä");
    QTest::newRow("past U+10FFFF") << fromHex("f4908080") << QStringLiteral("ÙêÄÄ");
    QTest::newRow("sequence cut off at the end") << QByteArray("caf\xC3") << QStringLiteral("caf√");
    QTest::newRow("UTF-8 then an invalid byte")
        << QByteArray("gr\xC3\xBCn \xFF") << QStringLiteral("gr√ºn ˇ");
}

void TestPlaintextEncoding::decodesPlaintexts()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);

    QCOMPARE(decodePlaintext(bytes), text);

    // A file encrypted in a shell reads the same in the window.
    const QString encrypted = encryptedTextOf(bytes);
    QVERIFY(encrypted.startsWith(QStringLiteral("Salted")));
    const PipelineResult decrypted =
        pipeline_test::finishedRun(m_tools, CipherDirection::Decrypt, password, encrypted);
    QVERIFY2(decrypted.hasResult(), qPrintable(decrypted.failureMessage()));
    QCOMPARE(*decrypted.text, text);
}

void TestPlaintextEncoding::brokenTextIsNeverWritten()
{
    // A lone surrogate has no form in any encoding: nothing is written in its
    // place, and the run says so.
    const QString text = QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b");
    QVERIFY(!encodePlaintext(text));

    const PipelineResult result =
        pipeline_test::finishedRun(m_tools, CipherDirection::Encrypt, password, text);
    QVERIFY(!result.hasResult());
    QCOMPARE(result.failure, CipherFailure::BrokenCharacter);
    QVERIFY2(result.failureMessage().contains(QStringLiteral("broken character")),
             qPrintable(result.failureMessage()));
}

QTEST_GUILESS_MAIN(TestPlaintextEncoding)
#include "tst_PlaintextEncoding.moc"
