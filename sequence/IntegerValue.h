#pragma once

#include <cstdint>
#include <QStringView>

namespace vornik::sequence {

// The integer value of a text: leading white space skipped, an optional sign,
// the decimal digits up to the first other character (none give 0), clamped
// to the 32-bit signed range.
std::int32_t integerValueOf(QStringView text);

} // namespace vornik::sequence
