/*
 * Checks that the MacRoman conversion is one to one and refuses what it cannot write. All 256 byte
 * values go through decode and back through encode, a few bytes are pinned to fixed code points,
 * and texts with and without foreign characters show when encode returns an empty optional. The
 * round trip alone would also accept a consistently wrong table, which is why the fixed points are
 * needed.
 */
#include "text/MacRoman.h"

#include <QSet>
#include <QtTest>

using vornik::text::MacRoman;

class TestMacRoman : public QObject
{
    Q_OBJECT

private slots:
    void everyByteValueRoundTrips()
    {
        QByteArray everyByte(256, '\0');
        for (int value = 0; value < 256; ++value)
            everyByte[value] = char(value);

        const QString text = MacRoman::decode(everyByte);
        QCOMPARE(text.size(), 256);
        // 256 different characters from 256 bytes mean that no two bytes share a character, so
        // encoding has just one byte to choose.
        QCOMPARE(QSet<QChar>(text.begin(), text.end()).size(), 256);
        const auto encoded = MacRoman::encode(text);
        QVERIFY(encoded.has_value());
        QCOMPARE(*encoded, everyByte);
    }

    void knownCharacters_data()
    {
        QTest::addColumn<int>("byte");
        QTest::addColumn<uint>("codePoint");
        QTest::newRow("euro sign") << 0xDB << 0x20ACu;
        QTest::newRow("Apple logo") << 0xF0 << 0xF8FFu;
        QTest::newRow("increment") << 0xC6 << 0x2206u;
        QTest::newRow("A diaeresis") << 0x80 << 0xC4u;
        QTest::newRow("no-break space") << 0xCA << 0xA0u;
        // Line ends keep their values; a carriage return is not turned into a line feed.
        QTest::newRow("carriage return") << 0x0D << 0x0Du;
        QTest::newRow("line feed") << 0x0A << 0x0Au;
    }

    void knownCharacters()
    {
        QFETCH(int, byte);
        QFETCH(uint, codePoint);
        const QString decoded = MacRoman::decode(QByteArray(1, char(byte)));
        QCOMPARE(decoded, QString::fromUcs4(reinterpret_cast<const char32_t*>(&codePoint), 1));
        QCOMPARE(*MacRoman::encode(decoded), QByteArray(1, char(byte)));
    }

    void unrepresentableTextGivesNoBytes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("representable");
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("accents and euro") << QStringLiteral("café à 5 €, ∆ π ﬁ") << true;
        QTest::newRow("Cyrillic") << QStringLiteral("abc Жизнь") << false;
        // The first character has a MacRoman byte and the next has not, so a good start must not
        // yield a partial result.
        QTest::newRow("CJK after Latin-1") << QStringLiteral("é日本") << false;
        QTest::newRow("emoji") << QStringLiteral("ok \U0001F600") << false;
        QTest::newRow("lone surrogate")
            << (QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b")) << false;
        // The Unicode separators are refused as well, not folded into a line feed.
        QTest::newRow("line separator") << QStringLiteral("a\u2028b") << false;
        QTest::newRow("paragraph separator") << QStringLiteral("a\u2029b") << false;
    }

    void unrepresentableTextGivesNoBytes()
    {
        QFETCH(QString, text);
        QFETCH(bool, representable);

        // A text that cannot be written whole gives no bytes at all, never a
        // stand-in such as "?".
        const auto encoded = MacRoman::encode(text);
        QCOMPARE(encoded.has_value(), representable);
        if (encoded)
            QCOMPARE(MacRoman::decode(*encoded), text);
    }
};

QTEST_GUILESS_MAIN(TestMacRoman)
#include "tst_MacRoman.moc"
