#pragma once

#include "AgePrimitives.h"
#include "ByteStreams.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vornik::crypt::age {

// Every binary age file begins with this; "v1" is the one version there is.
constexpr std::string_view kIntroduction = "age-encryption.org/";
constexpr std::string_view kVersionLine = "age-encryption.org/v1\n";

// A header larger than this is refused: a passphrase file's header is about
// 150 bytes, and one with thousands of recipients stays far below it.
constexpr std::size_t kMaxHeaderSize = 1 << 20;

// The largest work factor read (2^22, as age itself accepts) and the one
// written by default (2^18, age's own).
constexpr unsigned kMaxWorkFactor = 22;
constexpr unsigned kDefaultWorkFactor = 18;

constexpr std::size_t kScryptSaltSize = 16;
constexpr std::string_view kScryptLabel = "age-encryption.org/v1/scrypt";

struct Stanza
{
    std::vector<std::string> arguments;
    std::vector<std::uint8_t> body;
};

struct Header
{
    std::vector<Stanza> stanzas;
    // The header's bytes up to and including "---": what the MAC covers.
    std::string macInput;
    std::array<std::uint8_t, kMacSize> mac{};
};

// Reads a v1 header from the start of `in`, holding it to the grammar of
// C2SP age.md exactly (canonical base64, 64-column body lines, one space
// between arguments, LF line ends). `rest` gets the bytes read beyond the
// header's last line. Failures name `name`: a version other than v1 is
// unrecognised input, any other fault damage.
[[nodiscard]] Status readHeader(ByteSource& in, const std::string& name, Header& header,
                                std::vector<std::uint8_t>& rest);

// The header's bytes as a writer puts them down (the exact inverse of
// readHeader() for every header it accepts), MAC line included.
std::string formatHeader(const Header& header);

// The passphrase stanza's fields, checked as age.md asks: the only stanza,
// three arguments, a canonical 16-byte salt, a decimal work factor without
// leading zeros from 1 to kMaxWorkFactor, a body of exactly 32 bytes.
struct ScryptStanza
{
    std::array<std::uint8_t, kScryptSaltSize> salt{};
    unsigned workFactor = 0;
    std::array<std::uint8_t, kFileKeySize + kTagSize> body{};
};

[[nodiscard]] Status scryptStanzaOf(const Header& header, const std::string& name,
                                    ScryptStanza& stanza);

} // namespace vornik::crypt::age
