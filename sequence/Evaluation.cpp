#include "sequence/Evaluation.h"

#include "sequence/IntegerValue.h"

#include <limits>

namespace vornik::sequence {

namespace {

// Reduces a 64-bit intermediate modulo 2^32 to the two's-complement value;
// the conversion of an out-of-range unsigned value to signed is defined
// modulo 2^N since C++20.
std::int32_t wrapped(std::int64_t value)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

} // namespace

QString EvaluationError::message() const
{
    const QString entry =
        QStringLiteral("Entry %1 (%2 %3)").arg(index).arg(operation.operation, operation.value);
    switch (kind) {
    case Kind::DivisionByZero:
        return QStringLiteral("%1 divides by zero, which has no result.").arg(entry);
    case Kind::QuotientOverflow:
        return QStringLiteral("%1 divides -2147483648 by -1, which has no 32-bit result.")
            .arg(entry);
    }
    return entry;
}

EvaluationResult evaluateSequence(std::int32_t startingNumber, const NumericalSequence& list)
{
    std::int32_t r = startingNumber;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const MathematicalOperation& entry = list.at(i);
        const std::int64_t v = integerValueOf(entry.value);
        if (entry.operation == u"+") {
            r = wrapped(std::int64_t(r) + v);
        } else if (entry.operation == u"-") {
            r = wrapped(std::int64_t(r) - v);
        } else if (entry.operation == u"*") {
            r = wrapped(std::int64_t(r) * v);
        } else {
            if (v == 0)
                return {std::nullopt,
                        EvaluationError{i + 1, entry, EvaluationError::Kind::DivisionByZero}};
            if (r == std::numeric_limits<std::int32_t>::min() && v == -1)
                return {std::nullopt,
                        EvaluationError{i + 1, entry, EvaluationError::Kind::QuotientOverflow}};
            r = static_cast<std::int32_t>(r / v); // C++ division truncates toward zero
        }
    }
    return {r, std::nullopt};
}

QString passwordTextOf(std::int32_t value)
{
    return QString::number(value);
}

SequencePasswordResult sequencePassword(std::int32_t startingNumber, const NumericalSequence& list)
{
    const EvaluationResult result = evaluateSequence(startingNumber, list);
    if (!result.hasValue())
        return {std::nullopt, result.error};
    return {passwordTextOf(*result.value), std::nullopt};
}

} // namespace vornik::sequence
