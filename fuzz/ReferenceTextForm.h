#pragma once

// A deliberately plain reader of the text form, written from the format's
// description alone, for the harnesses to compare CRYPT's fast streaming
// decoder with. It takes the whole text at once and makes one pass per rule.

#include "FuzzSupport.h"

#include <cstdint>

namespace vornik::fuzz {

struct ReferenceDecoding
{
    // The base64 characters decode cleanly to `bytes`.
    bool decoded = false;
    Bytes bytes;
    // A character that is neither base64, '=' nor white space: the first
    // one, and its line (line 1 holds the magic; the text given starts right
    // after the magic).
    bool strayCharacter = false;
    std::uint8_t strayByte = 0;
    std::uint64_t strayLine = 0;
    // Misplaced padding, bits set before the padding, or an incomplete last
    // group.
    bool damaged = false;
};

// `text` is everything after the 8-byte magic.
ReferenceDecoding referenceDecode(const Bytes& text);

// The text form of `magic` (8 bytes) followed by `body`, as the format
// describes it: the magic, a line feed, then the base64 of `body` in lines of
// 64 characters, each ended by a line feed.
Bytes referenceEncode(const Bytes& magicAndBody);

} // namespace vornik::fuzz
