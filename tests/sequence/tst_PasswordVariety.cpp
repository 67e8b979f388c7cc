/*
 * Checks the bound that passwordVarietyOf gives for a list of operations against a plain count of
 * what the list really yields. At 8, 12 and 16 bits each possible starting number is run through
 * evaluateNarrow, countDifferentValues counts the distinct results, and checkAgainstCount holds
 * the claimed variety against that count. Hand-made rows pin the bounds at 16 bits, and seeded
 * random lists look for cases where the bound is too low. At 32 bits nothing is counted: those
 * rows compare with bounds worked out beforehand, and the last test compares the sentence shown to
 * the user.
 */
#include "sequence/PasswordVariety.h"

#include <cstdint>
#include <optional>
#include <QLocale>
#include <QRandomGenerator>
#include <QTest>
#include <vector>

using namespace vornik::sequence;

// Lets a sequence travel through QVariant, which the test tables need to hold one as a column and
// fetch it again.
Q_DECLARE_METATYPE(vornik::sequence::NumericalSequence)

namespace {

// Keeps the pairs in the order given, which is the order of evaluation and also the numbering of
// entries that later rows expect.
NumericalSequence entries(std::initializer_list<std::pair<const char*, const char*>> pairs)
{
    NumericalSequence list;
    for (const auto& [symbol, value] : pairs)
        list.append({QString::fromUtf8(symbol), QString::fromUtf8(value)});
    return list;
}

// The evaluation in `bits`-bit two's-complement arithmetic, written out
// plainly for the count below: wrapping +, - and *, truncating division,
// no value for a division by zero or of the lowest number by -1.
std::optional<std::int64_t> evaluateNarrow(std::int64_t start, const NumericalSequence& list,
                                           int bits)
{
    const std::int64_t modulus = std::int64_t(1) << bits;
    const std::int64_t lowest = -modulus / 2;
    // C++ lets % keep the sign of the dividend, so the modulus is added and % taken again before
    // the upper half is shifted down. At 16 bits 40000 becomes -25536 and -40000 becomes 25536.
    const auto wrap = [&](std::int64_t value) {
        std::int64_t r = ((value % modulus) + modulus) % modulus;
        return r >= modulus / 2 ? r - modulus : r;
    };
    std::int64_t r = start;
    for (const MathematicalOperation& entry : list) {
        // The operand is wrapped to the narrow width too. Text that is no number reads as 0 and so
        // acts as a zero operand.
        const std::int64_t v = wrap(entry.value.toLongLong());
        if (entry.operation == u"+") {
            r = wrap(r + v);
        } else if (entry.operation == u"-") {
            r = wrap(r - v);
        } else if (entry.operation == u"*") {
            // Both factors lie within the narrow range, so at 16 bits the product is at most 2^30
            // and cannot overflow the 64-bit type before it is wrapped.
            r = wrap(r * v);
        } else {
            // Reached by "/" and by any symbol not matched above. The lowest number by -1 has no
            // result because its positive counterpart does not fit: at 16 bits that would be
            // 32768.
            if (v == 0 || (r == lowest && v == -1))
                return std::nullopt;
            // No wrap is needed: with the two cases above excluded, a quotient is no larger in
            // size than r. It truncates towards zero, so -7 / 2 is -3.
            r = r / v;
        }
    }
    return r;
}

// The number of different values over every starting number.
std::uint64_t countDifferentValues(const NumericalSequence& list, int bits)
{
    const std::int64_t modulus = std::int64_t(1) << bits;
    std::vector<bool> seen(std::size_t(modulus), false);
    std::uint64_t different = 0;
    // Tries 2^bits starting numbers, so the width must stay small. A start whose evaluation fails
    // adds nothing, and a list that fails for all of them counts 0.
    for (std::int64_t start = -modulus / 2; start < modulus / 2; ++start) {
        if (const auto value = evaluateNarrow(start, list, bits)) {
            // Shifts the signed value to an index from 0: at 16 bits -32768 goes to slot 0 and
            // 32767 to slot 65535.
            const auto slot = std::size_t(*value + modulus / 2);
            if (!seen[slot]) {
                seen[slot] = true;
                ++different;
            }
        }
    }
    return different;
}

// What the variety claims holds against the count: never more passwords
// than the bound, one exactly where it says the start does not matter, none
// where it says the evaluation always fails.
void checkAgainstCount(const NumericalSequence& list, int bits)
{
    const PasswordVariety variety = passwordVarietyOf(list, bits);
    const std::uint64_t counted = countDifferentValues(list, bits);
    // A failed check returns from this helper only, not from the test that called it; a caller
    // that loops has to ask whether the test has failed.
    QVERIFY2(counted <= variety.maximumPasswords,
             qPrintable(QStringLiteral("%1 values counted, bound %2")
                            .arg(counted)
                            .arg(variety.maximumPasswords)));
    // Failure is looked at first: a list that collapses to one value and then divides by zero must
    // count 0, not 1.
    if (variety.failure)
        QCOMPARE(counted, std::uint64_t(0));
    else if (variety.sameForEveryStart)
        QCOMPARE(counted, std::uint64_t(1));
}

} // namespace

class tst_PasswordVariety : public QObject
{
    Q_OBJECT

private slots:
    void boundOverEveryStart_data();
    void boundOverEveryStart();
    void randomSequencesStayWithinTheBound_data();
    void randomSequencesStayWithinTheBound();
    void thirtyTwoBits_data();
    void thirtyTwoBits();
    void note_data();
    void note();
};

// Sixteen bits, where every starting number can be tried: the bound, and
// whether it is the exact count.
void tst_PasswordVariety::boundOverEveryStart_data()
{
    QTest::addColumn<NumericalSequence>("list");
    QTest::addColumn<qulonglong>("bound");
    QTest::addColumn<bool>("exact");

    QTest::newRow("empty") << NumericalSequence{} << 65536ull << true;
    // Adding or subtracting a constant only shifts the circle of 2^16 numbers, even with 40000,
    // which is past the signed range.
    QTest::newRow("+ keeps all") << entries({{"+", "5"}, {"-", "40000"}}) << 65536ull << true;
    QTest::newRow("* odd keeps all") << entries({{"*", "3"}, {"*", "-7"}}) << 65536ull << true;
    QTest::newRow("* 2 halves") << entries({{"*", "2"}}) << 32768ull << true;
    QTest::newRow("* 12 is * 4") << entries({{"*", "12"}}) << 16384ull << true;
    QTest::newRow("* 0") << entries({{"+", "9"}, {"*", "0"}, {"+", "3"}}) << 1ull << true;
    // (x * 256 + 1) * 256 is x * 65536 + 256, and the first term vanishes modulo 2^16, which
    // leaves 256 for each start.
    QTest::newRow("* 256 * 256 makes 2^16")
        << entries({{"*", "256"}, {"+", "1"}, {"*", "256"}}) << 1ull << true;
    QTest::newRow("/ 2") << entries({{"/", "2"}}) << 32768ull << true;
    // Truncation gives the quotients -10922 to 10922, which are 21845 values.
    QTest::newRow("/ 3") << entries({{"/", "3"}}) << 21845ull << true;
    QTest::newRow("/ -5") << entries({{"/", "-5"}}) << 13107ull << true;
    // The first division leaves -3276 to 3276 and the second -327 to 327, which are 655 values.
    QTest::newRow("/ 10 / 10") << entries({{"/", "10"}, {"/", "10"}}) << 655ull << true;
    // Only the lowest number itself gives 1; any other start truncates to 0.
    QTest::newRow("/ lowest") << entries({{"/", "-32768"}}) << 2ull << true;
    QTest::newRow("/ 2 * 2") << entries({{"/", "2"}, {"*", "2"}}) << 32768ull << true;
    QTest::newRow("* 2 / 2") << entries({{"*", "2"}, {"/", "2"}}) << 32768ull << true;
    QTest::newRow("/ 100 + 7 * 3")
        << entries({{"/", "100"}, {"+", "7"}, {"*", "3"}}) << 655ull << true;
    QTest::newRow("/ -1 loses the lowest") << entries({{"/", "-1"}}) << 65535ull << true;
    // Wrapped products mix with the division: a bound, not the count.
    QTest::newRow("/ 2 * 3 / 2") << entries({{"/", "2"}, {"*", "3"}, {"/", "2"}}) << 32768ull
                                 << false;
    QTest::newRow("* 0 + 7 / 2") << entries({{"*", "0"}, {"+", "7"}, {"/", "2"}}) << 1ull << true;
    QTest::newRow("/ 0 gives none") << entries({{"+", "1"}, {"/", "0"}}) << 0ull << true;
    // 0 - 32768 wraps to the lowest number, whatever the start was, and that has no quotient by
    // -1.
    QTest::newRow("lowest / -1 gives none")
        << entries({{"*", "0"}, {"-", "32768"}, {"/", "-1"}}) << 0ull << true;
    QTest::newRow("any other symbol divides") << entries({{"x", "4"}}) << 16384ull << true;
}

void tst_PasswordVariety::boundOverEveryStart()
{
    QFETCH(NumericalSequence, list);
    QFETCH(qulonglong, bound);
    QFETCH(bool, exact);

    checkAgainstCount(list, 16);
    // The casts give both sides the column's type, since QCOMPARE wants equal types and
    // std::uint64_t need not be qulonglong.
    QCOMPARE(qulonglong(passwordVarietyOf(list, 16).maximumPasswords), bound);
    if (exact)
        QCOMPARE(qulonglong(countDifferentValues(list, 16)), bound);
}

void tst_PasswordVariety::randomSequencesStayWithinTheBound_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("sequences");
    // The number of lists falls as the width grows, because each list is evaluated for 256 starts
    // here and for 4096 at 12 bits.
    QTest::newRow("8 bits") << 8 << 4000;
    QTest::newRow("12 bits") << 12 << 400;
}

// Many random lists, their operands drawn to hit the edges (0, ±1, powers
// of two, the lowest number) as often as ordinary values.
void tst_PasswordVariety::randomSequencesStayWithinTheBound()
{
    QFETCH(int, bits);
    QFETCH(int, sequences);
    // A fixed seed, so that each run tries the same lists and a failure can be repeated.
    QRandomGenerator random(30);
    const qint64 half = qint64(1) << (bits - 1);
    const QList<qint64> edges = {0, 1, -1, 2, -2, half / 2, -half, half - 1, 3, 16};
    // * and / stand twice, so each is drawn twice as often as + or -; they are the operations that
    // make values coincide.
    const QStringList symbols = {"+", "-", "*", "*", "/", "/"};
    for (int n = 0; n < sequences; ++n) {
        NumericalSequence list;
        // The upper end is exclusive: lists have 1 to 6 entries.
        const int length = random.bounded(1, 7);
        for (int i = 0; i < length; ++i) {
            const qint64 value = random.bounded(2) ? edges.at(random.bounded(int(edges.size())))
                                                   : random.bounded(-half, half);
            list.append({symbols.at(random.bounded(int(symbols.size()))), QString::number(value)});
        }
        checkAgainstCount(list, bits);
        // Prints the list that failed, since the row's name tells only the width, and stops at the
        // first one.
        if (QTest::currentTestFailed()) {
            for (const MathematicalOperation& entry : list)
                qInfo("  %s %s", qPrintable(entry.operation), qPrintable(entry.value));
            return;
        }
    }
}

void tst_PasswordVariety::thirtyTwoBits_data()
{
    QTest::addColumn<NumericalSequence>("list");
    QTest::addColumn<qulonglong>("bound");
    QTest::addColumn<int>("sameFromEntry"); // 0 for none

    QTest::newRow("empty") << NumericalSequence{} << 4294967296ull << 0;
    QTest::newRow("+") << entries({{"+", "5"}}) << 4294967296ull << 0;
    QTest::newRow("* 2") << entries({{"*", "2"}}) << 2147483648ull << 0;
    QTest::newRow("* 0") << entries({{"+", "5"}, {"*", "0"}, {"-", "3"}}) << 1ull << 2;
    // Entry 2 is the one that counts: after the first factor 65536 values are left, and the second
    // makes the product a multiple of 2^32.
    QTest::newRow("* 65536 * 65536") << entries({{"*", "65536"}, {"*", "65536"}}) << 1ull << 2;
    // 2147483648 / 1000 / 1000 truncates to 2147, so the results run from -2147 to 2147.
    QTest::newRow("/ 1000 / 1000") << entries({{"/", "1000"}, {"/", "1000"}}) << 4295ull << 0;
    QTest::newRow("clamped operand") << entries({{"*", "99999999999"}}) << 4294967296ull << 0;
    QTest::newRow("/ 0") << entries({{"/", "0"}}) << 0ull << 0;
}

void tst_PasswordVariety::thirtyTwoBits()
{
    QFETCH(NumericalSequence, list);
    QFETCH(qulonglong, bound);
    QFETCH(int, sameFromEntry);

    const PasswordVariety variety = passwordVarietyOf(list);
    QCOMPARE(qulonglong(variety.maximumPasswords), bound);
    // Entries are numbered from 1, which leaves 0 free to mean that no entry makes the start
    // irrelevant.
    QCOMPARE(variety.sameForEveryStart ? int(variety.sameForEveryStart->index) : 0, sameFromEntry);
    QCOMPARE(variety.failure.has_value(), bound == 0);
}

void tst_PasswordVariety::note_data()
{
    QTest::addColumn<NumericalSequence>("list");
    QTest::addColumn<QString>("note");

    QTest::newRow("empty list") << NumericalSequence{} << QString();
    QTest::newRow("bound in digit groups")
        << entries({{"-", "1"}}) << "At most 4,294,967,296 different passwords.";
    QTest::newRow("* 0") << entries({{"+", "1"}, {"*", "0"}})
                         << "Entry 2 (* 0) makes the starting number irrelevant.";
    QTest::newRow("/ 0") << entries({{"/", "0"}})
                         << "Entry 1 (/ 0) divides by zero, which has no result.";
}

void tst_PasswordVariety::note()
{
    QFETCH(NumericalSequence, list);
    QFETCH(QString, note);
    // The expected text groups digits with commas; fixing the locale keeps the comparison from
    // depending on the machine's settings.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(passwordVarietyOf(list).note(list), note);
}

QTEST_GUILESS_MAIN(tst_PasswordVariety)
#include "tst_PasswordVariety.moc"
