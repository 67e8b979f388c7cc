// The text form, both ways. The input is read as a text after the magic: the
// streaming decoder, read in pieces of many sizes (so that the pieces end
// inside groups and padding), and once with the text moved across the
// decoder's 1 MiB block boundary, must agree with the reference reader:
// the same bytes, a stray character refused with exit status 4 naming its
// byte and line, damage with exit status 3. The input is also written as the
// body of a text form, in pieces of many sizes: the writer must give exactly
// the reference text, and that text must read back to the body, also with
// CRLF line ends, re-wrapped lines and blanks added.

#include "Base64.h"
#include "FuzzSupport.h"
#include "MemoryStreams.h"
#include "ReferenceTextForm.h"
#include "TextForm.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iterator>
#include <string>

using namespace vornik;
using namespace vornik::crypt;
using fuzz::Bytes;

namespace {

constexpr std::size_t kDecoderBlock = 1 << 20;

struct Decoded
{
    Status status;
    Bytes bytes;
};

Decoded decodeInPieces(const Bytes& text, std::size_t piece)
{
    MemorySource raw(text.data(), text.size());
    Base64Source source(raw);
    Decoded result;
    // A piece longer than the text reads as the whole text would.
    piece = std::min(piece, text.size() + 1);
    Bytes buffer(piece);
    for (;;) {
        std::size_t got = 0;
        result.status = source.read(buffer.data(), piece, got);
        if (!result.status.ok())
            return result;
        result.bytes.insert(result.bytes.end(), buffer.begin(),
                            buffer.begin() + static_cast<std::ptrdiff_t>(got));
        if (got < piece)
            return result;
    }
}

void checkAgainstReference(const Bytes& text, const fuzz::ReferenceDecoding& expected,
                           std::size_t piece)
{
    const Decoded decoded = decodeInPieces(text, piece);
    const Status& s = decoded.status;
    const std::string details = "pieces of " + std::to_string(piece) + ": status " +
                                std::to_string(s.code()) + " (" + s.message() + ") for " +
                                fuzz::describeBytes(text);
    if (expected.decoded) {
        FUZZ_REQUIRE(s.ok() && decoded.bytes == expected.bytes, details);
        return;
    }
    if (expected.strayCharacter && !expected.damaged)
        FUZZ_REQUIRE(s.code() == UnrecognisedInput, details);
    else if (expected.damaged && !expected.strayCharacter)
        FUZZ_REQUIRE(s.code() == AuthenticationFailed, details);
    else // both: whichever the decoder meets first
        FUZZ_REQUIRE(s.code() == UnrecognisedInput || s.code() == AuthenticationFailed, details);
    if (s.code() == UnrecognisedInput) {
        char byte[8];
        std::snprintf(byte, sizeof byte, "0x%02X", expected.strayByte);
        const std::string line = "line " + std::to_string(expected.strayLine);
        FUZZ_REQUIRE(s.message().find(byte) != std::string::npos, details + ", expected " + byte);
        const std::size_t at = s.message().find(line);
        FUZZ_REQUIRE(at != std::string::npos &&
                         (at + line.size() == s.message().size() ||
                          !std::isdigit(static_cast<unsigned char>(s.message()[at + line.size()]))),
                     details + ", expected " + line);
    }
}

void checkReader(const Bytes& text)
{
    const fuzz::ReferenceDecoding expected = fuzz::referenceDecode(text);
    for (const std::size_t piece : {1, 2, 3, 4, 5, 7, 64, 3001, 1 << 21})
        checkAgainstReference(text, expected, piece);
    if (text.size() % 32 == 3 && text.size() < kDecoderBlock) {
        // Blanks in front, so that the middle of the text falls on the end
        // of the decoder's first block.
        Bytes moved(kDecoderBlock - text.size() / 2, ' ');
        moved.insert(moved.end(), text.begin(), text.end());
        checkAgainstReference(moved, expected, 1 << 21);
    }
}

Bytes writeTextForm(const Bytes& magicAndBody, std::size_t pieceCycle)
{
    MemorySink file;
    TextFormSink text(file);
    std::size_t at = 0;
    for (std::size_t i = 0; at < magicAndBody.size(); ++i) {
        std::size_t piece = pieceCycle == 0 ? magicAndBody.size() : 1 + i % pieceCycle;
        piece = std::min(piece, magicAndBody.size() - at);
        FUZZ_REQUIRE(text.write(magicAndBody.data() + at, piece).ok(), "write");
        at += piece;
    }
    FUZZ_REQUIRE(text.finish().ok() && file.finished, "finish");
    return file.bytes;
}

// The base64 of `text` (a text form) laid out again: CRLF line ends, lines of
// `width` characters, or a blank after every `width` characters.
Bytes relaid(const Bytes& text, std::size_t style, std::size_t width)
{
    Bytes out(text.begin(), text.begin() + 8);
    out.push_back('\n');
    std::size_t column = 0;
    for (std::size_t i = 9; i < text.size(); ++i) {
        const std::uint8_t c = text[i];
        if (style == 0) {
            if (c == '\n')
                out.push_back('\r');
            out.push_back(c);
            continue;
        }
        if (c == '\n')
            continue;
        out.push_back(c);
        if (++column % width == 0)
            out.push_back(style == 1 ? '\n' : (column / width) % 2 ? ' ' : '\t');
    }
    return out;
}

void checkWriter(const Bytes& body)
{
    // Sized once and copied into: GCC 12 at -O3 takes an insert after an
    // initializer list for a write past the list (-Warray-bounds).
    static constexpr unsigned char magic[] = {'S', 'a', 'l', 't', 'e', 'd', '-', 'V'};
    Bytes magicAndBody(sizeof magic + body.size());
    std::copy(std::begin(magic), std::end(magic), magicAndBody.begin());
    std::copy(body.begin(), body.end(), magicAndBody.begin() + sizeof magic);
    const Bytes expected = fuzz::referenceEncode(magicAndBody);
    for (const std::size_t cycle : {0, 1, 5, 64})
        FUZZ_REQUIRE(writeTextForm(magicAndBody, cycle) == expected,
                     "pieces up to " + std::to_string(cycle) + " of " + fuzz::describeBytes(body));

    const std::size_t width = 1 + body.size() % 97;
    for (std::size_t style = 0; style < 3; ++style) {
        const Bytes text =
            style == 0 && body.size() % 2 ? expected : relaid(expected, style, width);
        const Bytes afterMagic(text.begin() + 8, text.end());
        const Decoded decoded = decodeInPieces(afterMagic, 1 + body.size() % 13);
        FUZZ_REQUIRE(decoded.status.ok() && decoded.bytes == body,
                     "style " + std::to_string(style) + ": " + decoded.status.message());
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::prepareHarness();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Bytes input(data, data + size);
    checkReader(input);
    checkWriter(input);
    return 0;
}
