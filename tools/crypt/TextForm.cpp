/*
 * Splits the stream after the magic, counting across calls in magicWritten_, so callers may cut
 * their writes anywhere.
 */
#include "TextForm.h"

#include "Magic.h"

#include <algorithm>

namespace vornik::crypt {

Status TextFormSink::write(const std::uint8_t* data, std::size_t size)
{
    // Writes of 5 and 10 bytes send 5, then 3 and the line feed, and leave 7 for base64.
    if (magicWritten_ < kMagicSize) {
        const std::size_t take = std::min(size, kMagicSize - magicWritten_);
        if (Status s = file_.write(data, take); !s.ok())
            return s;
        magicWritten_ += take;
        data += take;
        size -= take;
        if (magicWritten_ == kMagicSize) {
            const std::uint8_t lineFeed = '\n';
            if (Status s = file_.write(&lineFeed, 1); !s.ok())
                return s;
        }
    }
    return size == 0 ? Status::success() : lines_.write(data, size);
}

} // namespace vornik::crypt
