// The names in CRYPT's lines, as LineProtocol.h escapes and reads them: every
// byte comes back, and nothing the escaping never writes is taken.

#include "tools/crypt/LineProtocol.h"

#include <QTest>

namespace protocol = vornik::crypt::protocol;

// unescapeName answers with an optional, so a refusal (no value) stays distinct from a name that
// is merely empty.
class TestLineProtocol : public QObject
{
    Q_OBJECT

private slots:
    void everyByteComesBack();
    void foreignSpellingsRefused_data();
    void foreignSpellingsRefused();
};

void TestLineProtocol::everyByteComesBack()
{
    std::string all;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // never end.
    for (int byte = 0; byte < 256; ++byte)
        all += static_cast<char>(byte);
    // The added text already looks like escapes. Its backslashes have to be doubled, or \x41 would
    // come back as "A" instead of as four characters.
    const std::string escaped = protocol::escapeName(all + "\\x41\\\\");
    // The range starts after the space, so an escaped name holds no blank and no control byte that
    // could split a line.
    for (const char c : escaped)
        QVERIFY(c >= '!' && c <= '~');
    QCOMPARE(protocol::unescapeName(escaped), std::optional<std::string>(all + "\\x41\\\\"));
    QCOMPARE(protocol::escapeName("a b\\"), std::string("a\\x20b\\\\"));
    // Upper-case digits are read too.
    QCOMPARE(protocol::unescapeName("\\xC3\\xA4"), std::optional<std::string>("\xc3\xa4"));
    QCOMPARE(protocol::unescapeName(""), std::optional<std::string>(""));
}

void TestLineProtocol::foreignSpellingsRefused_data()
{
    QTest::addColumn<QByteArray>("escaped");
    QTest::newRow("a space") << QByteArray("a b");
    QTest::newRow("a tab") << QByteArray("a\tb");
    QTest::newRow("a byte above ASCII") << QByteArray("caf\xc3\xa9");
    QTest::newRow("a lone backslash at the end") << QByteArray("a\\");
    // One hex digit where two are needed: "4" must not be taken as a short number.
    QTest::newRow("an escape cut short") << QByteArray("a\\x4");
    QTest::newRow("not a hex digit") << QByteArray("\\xg0");
    QTest::newRow("another escape") << QByteArray("line\\n");
}

void TestLineProtocol::foreignSpellingsRefused()
{
    QFETCH(QByteArray, escaped);
    QCOMPARE(protocol::unescapeName(escaped.toStdString()), std::optional<std::string>());
}

QTEST_GUILESS_MAIN(TestLineProtocol)
#include "tst_LineProtocol.moc"
