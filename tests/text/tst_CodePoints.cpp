/*
 * Table-driven checks that feed UTF-16 texts to the character helpers and compare what comes back
 * with lists of code points. The walk, the character length, the count and the code point lookup
 * are checked against each other on the same text, so they cannot drift apart unnoticed. The
 * labels have a table of their own.
 */
#include "text/CodePoints.h"

#include <QtTest>

using namespace vornik::text;

// A text as characters: surrogate pairs count once, lone surrogates stay
// characters of their own, in every helper alike.
class TestCodePoints : public QObject
{
    Q_OBJECT

private slots:
    void charactersOfATextAreItsCodePoints_data();
    void charactersOfATextAreItsCodePoints();
    void codePointLabels_data();
    void codePointLabels();
};

void TestCodePoints::charactersOfATextAreItsCodePoints_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<uint>>("codePoints");
    const QString loneHigh(QChar(0xD83D));
    const QString loneLow(QChar(0xDE00));
    QTest::newRow("empty") << QString() << QList<uint>{};
    QTest::newRow("ASCII") << QStringLiteral("ab") << QList<uint>{'a', 'b'};
    QTest::newRow("Latin and the euro sign")
        << QStringLiteral("Grüße €") << QList<uint>{'G', 'r', 0xFC, 0xDF, 'e', ' ', 0x20AC};
    // Five UTF-16 units, two for each emoji and one for x, give three characters.
    QTest::newRow("emoji, one character each")
        << QStringLiteral("\U0001F600x\U0001F680") << QList<uint>{0x1F600, 'x', 0x1F680};
    QTest::newRow("a lone high surrogate at the end")
        << QStringLiteral("a") + loneHigh << QList<uint>{'a', 0xD83D};
    QTest::newRow("a lone low surrogate first")
        << loneLow + QStringLiteral("a") << QList<uint>{0xDE00, 'a'};
    // A pair is high then low; in the reverse order the halves stay two characters.
    QTest::newRow("two halves the wrong way round")
        << loneLow + loneHigh << QList<uint>{0xDE00, 0xD83D};
}

void TestCodePoints::charactersOfATextAreItsCodePoints()
{
    QFETCH(QString, text);
    QFETCH(QList<uint>, codePoints);
    QList<uint> walked;
    // The callback notes the code point at each position it is given and answers whether the
    // length it got agrees with characterLength.
    const qsizetype end = walkCharacters(text, [&](qsizetype at, qsizetype length) {
        walked.append(uint(codePointAt(text, at)));
        return length == characterLength(text, at);
    });
    QCOMPARE(end, text.size());
    QCOMPARE(walked, codePoints);
    QCOMPARE(characterCount(text), codePoints.size());
}

void TestCodePoints::codePointLabels_data()
{
    QTest::addColumn<QString>("character");
    QTest::addColumn<QString>("label");
    QTest::newRow("ASCII") << QStringLiteral("A") << QStringLiteral("U+0041");
    QTest::newRow("Latin") << QStringLiteral("é") << QStringLiteral("U+00E9");
    // Labels have at least four hexadecimal digits: 0x41 is padded to 0041, while 0x1F600 keeps
    // its five.
    QTest::newRow("beyond the first plane")
        << QStringLiteral("\U0001F600") << QStringLiteral("U+1F600");
    QTest::newRow("a lone surrogate is itself, not U+FFFD")
        << QString(QChar(0xD800)) << QStringLiteral("U+D800");
    QTest::newRow("only the first character counts")
        << QStringLiteral("Жx") << QStringLiteral("U+0416");
}

void TestCodePoints::codePointLabels()
{
    QFETCH(QString, character);
    QFETCH(QString, label);
    QCOMPARE(codePointLabel(character), label);
}

QTEST_GUILESS_MAIN(TestCodePoints)
#include "tst_CodePoints.moc"
