/*
 * Holds the arithmetic operations as one table and looks rows up in it by symbol or by title.
 * Evaluation calls the step function of the row found, and colorForSymbol uses the same lookup, so
 * an entry is shown in the colour of the operation it really performs.
 */
#include "sequence/OperationSymbols.h"

#include <array>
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

StepResult add(std::int32_t r, std::int32_t v)
{
    // The 64-bit sum cannot overflow: 2147483647 + 1 is formed exactly and then wraps to
    // -2147483648.
    return {wrapped(std::int64_t(r) + v)};
}

StepResult subtract(std::int32_t r, std::int32_t v)
{
    return {wrapped(std::int64_t(r) - v)};
}

StepResult multiply(std::int32_t r, std::int32_t v)
{
    // The largest product, 2^62, still fits in 64 bits.
    return {wrapped(std::int64_t(r) * v)};
}

StepResult divide(std::int32_t r, std::int32_t v)
{
    // Both cases are undefined in C++ and must be caught before the division. Otherwise -7 / 2
    // gives -3.
    if (v == 0)
        return {0, StepResult::Failure::DivisionByZero};
    if (r == std::numeric_limits<std::int32_t>::min() && v == -1)
        return {0, StepResult::Failure::QuotientOverflow};
    return {static_cast<std::int32_t>(r / v)}; // C++ division truncates toward zero
}

// Index of the "/" row in kinds, the fallback for unknown symbols; it has to follow when rows are
// moved.
constexpr std::size_t divideRow = 3;

const std::array<OperationKind, 4> kinds = {{
    {u"Add by", u"+", {0, 0, 1}, add},
    {u"Subtract by", u"-", {1, 0, 0}, subtract},
    {u"Multiply by", u"*", {0, 1, 0}, multiply},
    {u"Divide by", u"/", {1, 0.5f, 0}, divide},
}};

} // namespace

std::span<const OperationKind> operationKinds()
{
    return kinds;
}

const OperationKind& operationForSymbol(QStringView symbol)
{
    for (const OperationKind& kind : kinds) {
        if (kind.symbol == symbol)
            return kind;
    }
    return kinds[divideRow];
}

std::optional<QString> symbolForTitle(QStringView title)
{
    for (const OperationKind& kind : kinds) {
        if (kind.title == title)
            return kind.symbol.toString();
    }
    return std::nullopt;
}

QColor colorForSymbol(QStringView symbol)
{
    return operationForSymbol(symbol).color();
}

} // namespace vornik::sequence
