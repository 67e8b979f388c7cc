#include "sequence/PasswordVariety.h"

#include "sequence/IntegerValue.h"
#include "sequence/OperationSymbols.h"

#include <algorithm>
#include <bit>
#include <QCoreApplication>
#include <QLocale>

namespace vornik::sequence {

namespace {

// The context under which the translation catalogue holds this file's texts.
struct Messages
{
    Q_DECLARE_TR_FUNCTIONS(vornik::sequence::PasswordVariety)
};

enum class Step
{
    Add,
    Subtract,
    Multiply,
    Divide,
};

Step stepOf(QStringView symbol)
{
    const QStringView kind = operationForSymbol(symbol).symbol;
    if (kind == u"+")
        return Step::Add;
    if (kind == u"-")
        return Step::Subtract;
    if (kind == u"*")
        return Step::Multiply;
    return Step::Divide;
}

// What is known of the running values of every starting number after some
// steps, in the two's-complement arithmetic of `bits` bits: each lies in
// [low, high] (as signed numbers), each is congruent to `residue` modulo
// 2^strideBits, and there are at most `count` of them. A strideBits of
// `bits` means one value alone, low == high.
class RunningValues
{
public:
    explicit RunningValues(int bits)
        : m_bits(bits), m_modulus(std::uint64_t(1) << bits), m_lowest(-std::int64_t(m_modulus / 2)),
          m_highest(std::int64_t(m_modulus / 2) - 1), m_low(m_lowest), m_high(m_highest),
          m_count(m_modulus)
    {
    }

    bool isSingle() const { return m_strideBits == m_bits; }
    std::uint64_t count() const { return m_count; }

    // The operand of an entry in this arithmetic.
    std::int64_t operand(std::int32_t value) const { return wrapped(value); }

    void add(std::int64_t v)
    {
        if (isSingle()) {
            becomeSingle(wrapped(m_low + v));
            return;
        }
        m_residue = (m_residue + std::uint64_t(v)) & (m_modulus - 1);
        shiftInterval(m_low + v, m_high + v);
        settle();
    }

    void multiply(std::int64_t v)
    {
        if (isSingle()) {
            becomeSingle(wrapped(m_low * v));
            return;
        }
        const std::uint64_t factor = std::uint64_t(v) & (m_modulus - 1);
        // A factor of 2^k times an odd number makes every value a multiple
        // of 2^k more; 0 makes every value 0.
        const int k = factor == 0 ? m_bits : std::min(m_bits, std::countr_zero(factor));
        m_residue = (m_residue * factor) & (m_modulus - 1);
        m_strideBits = std::min(m_bits, m_strideBits + k);
        // Products stay in 64 bits: both sides are below 2^31 in size.
        shiftInterval(std::min(m_low * v, m_high * v), std::max(m_low * v, m_high * v));
        if (m_strideBits == m_bits) {
            becomeSingle(wrapped(std::int64_t(m_residue)));
            return;
        }
        settle();
    }

    // Why no running value has a quotient, if none has: a divisor of 0, or the
    // lowest number divided by -1 while it is the only value left.
    [[nodiscard]] std::optional<EvaluationError::Kind> divide(std::int64_t v)
    {
        if (v == 0)
            return EvaluationError::Kind::DivisionByZero;
        std::int64_t low = m_low;
        // The lowest number has no quotient by -1: that starting number
        // stops, the others go on.
        if (v == -1 && low == m_lowest)
            ++low;
        if (low > m_high)
            return EvaluationError::Kind::QuotientOverflow;
        if (isSingle()) {
            becomeSingle(low / v);
            return std::nullopt;
        }
        // Truncating division keeps the order of values (or reverses it
        // for a negative divisor), so the interval's ends give the new one.
        const std::int64_t first = low / v;
        const std::int64_t last = m_high / v;
        m_low = std::min(first, last);
        m_high = std::max(first, last);
        m_residue = 0;
        m_strideBits = 0;
        settle();
        return std::nullopt;
    }

private:
    std::int64_t wrapped(std::int64_t value) const
    {
        const std::uint64_t low = std::uint64_t(value) & (m_modulus - 1);
        return low >= m_modulus / 2 ? std::int64_t(low) - std::int64_t(m_modulus)
                                    : std::int64_t(low);
    }

    // The values in [low, high] when no value wrapped around; any range
    // otherwise.
    void shiftInterval(std::int64_t low, std::int64_t high)
    {
        if (low < m_lowest || high > m_highest) {
            m_low = m_lowest;
            m_high = m_highest;
        } else {
            m_low = low;
            m_high = high;
        }
    }

    void becomeSingle(std::int64_t value)
    {
        m_low = m_high = value;
        m_residue = std::uint64_t(value) & (m_modulus - 1);
        m_strideBits = m_bits;
        m_count = 1;
    }

    // Counts the members of the residue class in the interval; where at
    // most one is left, it is the running value of every starting number.
    void settle()
    {
        const std::uint64_t stride = std::uint64_t(1) << m_strideBits;
        const std::uint64_t span = std::uint64_t(m_high - m_low);
        if (span < stride) {
            const std::int64_t member =
                m_low + std::int64_t((m_residue - std::uint64_t(m_low)) & (stride - 1));
            if (member <= m_high) {
                becomeSingle(member);
                return;
            }
        }
        m_count = std::min(m_count, (span >> m_strideBits) + 1);
    }

    int m_bits;
    std::uint64_t m_modulus;
    std::int64_t m_lowest;
    std::int64_t m_highest;
    std::int64_t m_low;
    std::int64_t m_high;
    std::uint64_t m_residue = 0;
    int m_strideBits = 0;
    std::uint64_t m_count;
};

} // namespace

PasswordVariety passwordVarietyOf(const NumericalSequence& list, int bits)
{
    Q_ASSERT(bits >= 1 && bits <= 32);
    RunningValues values(bits);
    PasswordVariety variety;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const MathematicalOperation& entry = list.at(i);
        const std::int64_t v = values.operand(integerValueOf(entry.value));
        switch (stepOf(entry.operation)) {
        case Step::Add:
            values.add(v);
            break;
        case Step::Subtract:
            values.add(-v);
            break;
        case Step::Multiply:
            values.multiply(v);
            break;
        case Step::Divide:
            if (const auto failure = values.divide(v)) {
                variety.failure = EvaluationError{i + 1, entry, *failure};
                variety.maximumPasswords = 0;
                return variety;
            }
            break;
        }
        if (values.isSingle() && !variety.sameForEveryStart)
            variety.sameForEveryStart = SequenceEntry{i + 1, entry};
    }
    variety.maximumPasswords = values.count();
    return variety;
}

PasswordVariety passwordVarietyOf(const NumericalSequence& list)
{
    return passwordVarietyOf(list, 32);
}

QString PasswordVariety::note(const NumericalSequence& list) const
{
    if (list.isEmpty())
        return {};
    if (failure)
        return failure->message();
    if (sameForEveryStart) {
        const SequenceEntry& entry = *sameForEveryStart;
        return Messages::tr("Entry %1 (%2 %3) makes the starting number irrelevant.")
            .arg(entry.index)
            .arg(entry.operation.operation, entry.operation.value);
    }
    return Messages::tr("At most %1 different passwords.")
        .arg(QLocale().toString(qulonglong(maximumPasswords)));
}

QString PasswordVariety::explanation(const NumericalSequence& list) const
{
    if (list.isEmpty())
        return {};
    if (failure)
        return Messages::tr("No starting number gives a password.");
    if (sameForEveryStart)
        return Messages::tr("From this entry on, every starting number gives the same password.");
    return Messages::tr("Over all starting numbers, this sequence gives at most %1 different "
                        "passwords: it computes in 32 bits.")
        .arg(QLocale().toString(qulonglong(maximumPasswords)));
}

} // namespace vornik::sequence
