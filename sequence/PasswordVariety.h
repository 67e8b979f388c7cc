#pragma once

#include "sequence/Evaluation.h"
#include "sequence/MathematicalOperation.h"

#include <cstdint>
#include <optional>
#include <QString>

namespace vornik::sequence {

// An entry of the list, by its 1-based position and what it holds.
struct SequenceEntry
{
    qsizetype index = 0;
    MathematicalOperation operation;
};

// How many different passwords a sequence can give over all its starting
// numbers. The sequence is 32-bit arithmetic, so there are never more than
// 2^32, and a step that maps several running values to one gives fewer:
// "* 0" leaves one, "* 2" every even value, "/ 10" about a tenth.
struct PasswordVariety
{
    // An upper bound on the different passwords: no set of starting numbers
    // gives more. Where the steps keep every difference, it is exact.
    std::uint64_t maximumPasswords = 0;
    // The entry from which on every starting number gives the same
    // password ("* 0", or multiplications whose factors make 2^32).
    std::optional<SequenceEntry> sameForEveryStart;
    // An entry that stops the evaluation whatever the starting number: a
    // division by zero, or -2147483648 divided by -1 once every running
    // value is that. No starting number gives a password then.
    std::optional<EvaluationError> failure;

    // One short line for the sequence panel: the failure's message, the
    // entry that makes the starting number irrelevant, or the bound ("At
    // most 4,294,967,296 different passwords."), its number in the locale's
    // digit groups. Empty for an empty list, which gives no password at all.
    QString note(const NumericalSequence& list) const;
    // What the line means, in a sentence, for its tool tip and assistive
    // technology.
    QString explanation(const NumericalSequence& list) const;
};

// The variety of the list's passwords in the sequence's 32-bit arithmetic.
PasswordVariety passwordVarietyOf(const NumericalSequence& list);

// The same reasoning for the arithmetic of another width (1 to 32 bits),
// operands taken modulo 2^bits: a width small enough to try every starting
// number checks the reasoning against a count.
PasswordVariety passwordVarietyOf(const NumericalSequence& list, int bits);

} // namespace vornik::sequence
