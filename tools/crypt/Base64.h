#pragma once

#include "ByteStreams.h"

#include <cstdint>
#include <vector>

namespace vornik::crypt {

// The text form: standard padded base64 (RFC 4648) in lines of 64 characters,
// each ended by a line feed. Readers ignore white space between characters
// because mail and chat programs re-wrap lines.
namespace base64 {

constexpr std::size_t kLineCharacters = 64;
constexpr std::size_t kLineBytes = kLineCharacters / 4 * 3;

bool isAlphabet(std::uint8_t c);
// Space, tab, carriage return and line feed: skipped when reading.
bool isSpace(std::uint8_t c);

} // namespace base64

// Encodes everything written to it and passes the lines on to `next`.
class Base64LineSink : public ByteSink
{
public:
    explicit Base64LineSink(ByteSink& next);
    Status write(const std::uint8_t* data, std::size_t size) override;
    // Encodes the remaining bytes with padding, ends the last line, and
    // finishes `next`.
    Status finish() override;

private:
    Status flushText();

    ByteSink& next_;
    std::uint8_t pending_[base64::kLineBytes] = {};
    std::size_t pendingSize_ = 0;
    std::vector<std::uint8_t> text_;
};

// Decodes the text read from `raw`. A character outside the alphabet and white
// space is refused as unrecognised input; misplaced padding, an incomplete
// last group, or a last group whose unused bits are not zero count as damage.
class Base64Source : public ByteSource
{
public:
    explicit Base64Source(ByteSource& raw);
    Status read(std::uint8_t* buffer, std::size_t size, std::size_t& got) override;
    std::optional<std::uint64_t> remainingAtMost() const override;

private:
    Status decodeMore();

    ByteSource& raw_;
    std::vector<std::uint8_t> text_;
    std::vector<std::uint8_t> decoded_;
    std::size_t decodedStart_ = 0;
    std::uint32_t group_ = 0;
    int groupSize_ = 0;
    int padding_ = 0;
    bool finished_ = false;
    std::uint64_t line_ = 1; // for messages: line 1 is the one with the magic
};

} // namespace vornik::crypt
