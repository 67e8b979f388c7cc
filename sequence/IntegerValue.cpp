/*
 * Converts a text to a 32-bit integer in one forward pass that cannot fail: each text, even an
 * empty one, gives some number.
 */
#include "sequence/IntegerValue.h"

#include <limits>

namespace vornik::sequence {

std::int32_t integerValueOf(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;

    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }

    // Accumulate in 64 bits and stop growing once past the 32-bit range.
    constexpr std::int64_t limit = std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1;
    // The cap is 2^31, one above the largest positive value, so that -2147483648 keeps its exact
    // magnitude. Held there, the next multiplication by ten stays far inside 64 bits however many
    // digits follow.
    std::int64_t magnitude = 0;
    // Only ASCII digits count: "12abc" gives 12 and "1.9" gives 1.
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        magnitude = magnitude * 10 + (text[i].unicode() - u'0');
        if (magnitude > limit)
            magnitude = limit;
    }

    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

} // namespace vornik::sequence
