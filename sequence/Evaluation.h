#pragma once

#include "sequence/MathematicalOperation.h"

#include <cstdint>
#include <optional>
#include <QString>

namespace vornik::sequence {

// A division in the sequence that has no 32-bit quotient.
struct EvaluationError
{
    enum class Kind
    {
        DivisionByZero,   // the divisor's integer value is 0
        QuotientOverflow, // -2147483648 divided by -1
    };

    qsizetype index = 0; // 1-based position of the entry in the list
    MathematicalOperation operation;
    Kind kind = Kind::DivisionByZero;

    // Names the entry by position, symbol and value text, e.g.
    // "Entry 3 (/ 0) divides by zero, which has no result."
    QString message() const;
};

// Either the value of the sequence or the entry that stopped it.
struct EvaluationResult
{
    std::optional<std::int32_t> value;
    std::optional<EvaluationError> error; // set exactly when value is not

    bool hasValue() const { return value.has_value(); }
};

// Applies the entries in list order to a running value that starts as the
// starting number, in 32-bit two's-complement arithmetic: "+" adds, "-"
// subtracts, "*" multiplies (all three wrap modulo 2^32) and every other
// symbol divides, truncating toward zero. Operands are the integer values of
// the value texts. There is no precedence. An empty list gives the starting
// number.
EvaluationResult evaluateSequence(std::int32_t startingNumber, const NumericalSequence& list);

// The password for a sequence value: its "%d" text ("-" for a negative value,
// no plus sign, no leading zeros; at most eleven characters).
QString passwordTextOf(std::int32_t value);

// The sequence password, or the error of the evaluation.
struct SequencePasswordResult
{
    std::optional<QString> password;
    std::optional<EvaluationError> error; // set exactly when password is not
};

SequencePasswordResult sequencePassword(std::int32_t startingNumber, const NumericalSequence& list);

} // namespace vornik::sequence
