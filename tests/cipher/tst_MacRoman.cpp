/*
 * Runs the Mac OS Roman codec in both directions. One test takes all 256 byte values through
 * decode and back through encode; the table-driven tests pair single bytes with code points, and
 * whole texts with the first character that has no byte. The codec is called without an object and
 * the tests keep no state between them, so their order does not matter.
 */
#include "cipher/MacRoman.h"

#include <QSet>
#include <QtTest>

using vornik::cipher::MacRoman;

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
        // 256 distinct characters mean no two bytes decode to the same one; with a shared
        // character, encode could not tell which byte to give back.
        QCOMPARE(QSet<QChar>(text.begin(), text.end()).size(), 256);
        QVERIFY(MacRoman::firstUnrepresentableCharacter(text).isEmpty());
        const auto encoded = MacRoman::encode(text);
        QVERIFY(encoded.bytes.has_value());
        QCOMPARE(*encoded.bytes, everyByte);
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
        QTest::newRow("carriage return") << 0x0D << 0x0Du;
        QTest::newRow("line feed") << 0x0A << 0x0Au;
    }

    void knownCharacters()
    {
        QFETCH(int, byte);
        QFETCH(uint, codePoint);
        // The cast keeps the low eight bits, so 0xDB stays the byte DB even where char is signed
        // and the value turns negative.
        const QString decoded = MacRoman::decode(QByteArray(1, char(byte)));
        QCOMPARE(decoded, QString::fromUcs4(reinterpret_cast<const char32_t*>(&codePoint), 1));
        QCOMPARE(*MacRoman::encode(decoded).bytes, QByteArray(1, char(byte)));
    }

    void firstUnrepresentableCharacter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("first");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("accents and euro") << QStringLiteral("café à 5 €, ∆ π ﬁ") << QString();
        QTest::newRow("Cyrillic") << QStringLiteral("abc Жизнь") << QStringLiteral("Ж");
        QTest::newRow("CJK after Latin-1") << QStringLiteral("é日本") << QStringLiteral("日");
        // U+1F600 is two UTF-16 units, D83D DE00. Both must come back together, and the later Ж
        // must not be reported.
        QTest::newRow("emoji is one character")
            << QStringLiteral("ok \U0001F600 Ж") << QStringLiteral("\U0001F600");
        QTest::newRow("lone surrogate")
            << (QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b"))
            << QString(QChar(0xD83D));
        QTest::newRow("line separator") << QStringLiteral("a\u2028b") << QStringLiteral("\u2028");
        QTest::newRow("paragraph separator")
            << QStringLiteral("a\u2029b") << QStringLiteral("\u2029");
    }

    void firstUnrepresentableCharacter()
    {
        QFETCH(QString, text);
        QFETCH(QString, first);
        QCOMPARE(MacRoman::firstUnrepresentableCharacter(text), first);

        // A text that cannot be written whole gives no bytes at all.
        const auto encoded = MacRoman::encode(text);
        QCOMPARE(encoded.bytes.has_value(), first.isEmpty());
        QCOMPARE(encoded.firstUnrepresentable, first);
        // The empty row has bytes that are present but of length zero, so presence is tested here
        // and not length.
        if (encoded.bytes)
            QCOMPARE(MacRoman::decode(*encoded.bytes), text);
    }
};

QTEST_GUILESS_MAIN(TestMacRoman)
#include "tst_MacRoman.moc"
