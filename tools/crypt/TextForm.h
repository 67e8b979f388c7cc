#pragma once

#include "Base64.h"
#include "ByteStreams.h"

#include <cstddef>

namespace vornik::crypt {

// Writes the 8-byte magic as it is and a line feed, and everything after it
// as base64 lines: the text form.
class TextFormSink : public ByteSink
{
public:
    explicit TextFormSink(ByteSink& file) : file_(file), lines_(file) {}

    Status write(const std::uint8_t* data, std::size_t size) override;
    Status finish() override { return lines_.finish(); }

private:
    ByteSink& file_;
    Base64LineSink lines_;
    std::size_t magicWritten_ = 0;
};

} // namespace vornik::crypt
