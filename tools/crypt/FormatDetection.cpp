#include "FormatDetection.h"

#include "AgeArmor.h"
#include "AgeHeader.h"
#include "Base64.h"
#include "Magic.h"
#include "NativeHeader.h"
#include "OpenSslFormat.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace vornik::crypt {

namespace {

bool isTextCharacter(std::uint8_t c)
{
    return base64::isAlphabet(c) || base64::isSpace(c) || c == '=';
}

// True when at least three in four of the bytes after the magic are base64
// characters, '=' or white space: the ones already read (`seen`) and the ones
// `data` still holds. Stops reading as soon as the answer is certain.
Status mostlyText(ByteSource& data, const std::uint8_t* seen, std::size_t seenCount, bool& mostly)
{
    std::uint64_t text = 0;
    std::uint64_t other = 0;
    for (std::size_t i = 0; i < seenCount; ++i)
        ++(isTextCharacter(seen[i]) ? text : other);
    const std::optional<std::uint64_t> remaining = data.remainingAtMost();
    const std::uint64_t totalAtMost = remaining ? seenCount + *remaining : UINT64_MAX;
    constexpr std::size_t kBlock = 1 << 20;
    std::vector<std::uint8_t> block(
        remaining && *remaining < kBlock ? static_cast<std::size_t>(*remaining) + 1 : kBlock);
    for (;;) {
        std::size_t got = 0;
        if (Status s = data.read(block.data(), block.size(), got); !s.ok())
            return s;
        for (std::size_t i = 0; i < got; ++i)
            ++(isTextCharacter(block[i]) ? text : other);
        if (other > totalAtMost / 4 || got < block.size())
            break;
    }
    mostly = other <= (text + other) / 4;
    return Status::success();
}

bool beginsWith(const std::uint8_t* data, std::size_t size, std::string_view prefix)
{
    return size >= prefix.size() && std::memcmp(data, prefix.data(), prefix.size()) == 0;
}

// Armor may have white space before it: skips it, reading on past `start`
// when it is all white space, and tells whether the dashes of a first line
// follow.
Status beginsAsArmor(ByteSource& data, const std::uint8_t* start, std::size_t got, bool& armor)
{
    std::vector<std::uint8_t> text(start, start + got);
    std::size_t at = 0;
    for (;;) {
        while (at < text.size() && age::isArmorSpace(text[at]))
            ++at;
        if (at + age::kArmorDashes.size() <= text.size())
            break;
        // Too little after the white space to tell: read on.
        std::uint8_t block[4096];
        std::size_t more = 0;
        if (Status s = data.read(block, sizeof block, more); !s.ok())
            return s;
        if (more == 0)
            break;
        text.erase(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at));
        at = 0;
        text.insert(text.end(), block, block + more);
    }
    armor = beginsWith(text.data() + at, text.size() - at, age::kArmorDashes);
    return Status::success();
}

// True when an age armor's first line lies within the first KiB: the armor
// of a text with something before it, which age does not allow.
Status holdsArmorLater(ByteSource& data, const std::uint8_t* start, std::size_t got, bool atEnd,
                       bool& holds)
{
    constexpr std::size_t kLooked = 1024;
    std::vector<std::uint8_t> text(start, start + got);
    text.resize(std::max(got, kLooked));
    std::size_t more = 0;
    if (!atEnd) {
        if (Status s = data.read(text.data() + got, text.size() - got, more); !s.ok())
            return s;
    }
    text.resize(got + more);
    const std::string_view view(reinterpret_cast<const char*>(text.data()), text.size());
    holds = view.find(age::kArmorBegin) != std::string_view::npos;
    return Status::success();
}

} // namespace

Status detectFormat(ByteSource& data, const std::string& name, DetectedFormat& detected)
{
    std::uint8_t start[std::max(kMagicSize + 1, age::kIntroduction.size())] = {};
    std::size_t got = 0;
    if (Status s = data.read(start, sizeof start, got); !s.ok())
        return s;
    if (beginsWith(start, got, age::kIntroduction)) {
        detected.format = Format::Age;
        detected.form = Form::Binary;
        return Status::success();
    }
    bool armor = false;
    if (got > 0 && (age::isArmorSpace(start[0]) || start[0] == '-')) {
        if (Status s = beginsAsArmor(data, start, got, armor); !s.ok())
            return s;
    }
    if (armor) {
        detected.format = Format::Age;
        detected.form = Form::Armor;
        return Status::success();
    }
    // Every other form begins with "Salted", which is not base64 of it.
    if (got >= kOpenSslBase64Start.size() &&
        std::memcmp(start, kOpenSslBase64Start.data(), kOpenSslBase64Start.size()) == 0) {
        detected.format = Format::OpenSsl;
        detected.form = Form::Base64File;
        return Status::success();
    }
    if (got < kCommonMagicStart.size() ||
        std::memcmp(start, kCommonMagicStart.data(), kCommonMagicStart.size()) != 0) {
        bool laterArmor = false;
        if (Status s = holdsArmorLater(data, start, got, got < sizeof start, laterArmor); !s.ok())
            return s;
        if (laterArmor)
            return {UnrecognisedInput,
                    name + " holds an age armor with other text before it; the armor must "
                           "stand alone (white space aside)"};
        return {UnrecognisedInput, name + " is not encrypted: it does not begin with \"Salted\" "
                                          "nor as an age file"};
    }
    if (got >= kMagicSize && std::memcmp(start, native::kMagic, kMagicSize) == 0)
        detected.format = Format::Native;
    else if (got >= kMagicSize && std::memcmp(start, openssl::kMagic, kMagicSize) == 0)
        detected.format = Format::OpenSsl;
    else
        return {UnrecognisedInput, name + " is in an unknown format"};

    // The ninth byte: white space when the magic ends a line, as it does in
    // the text form. The native header has its version byte there, which
    // never is white space, so for the native format that byte decides, and
    // stray characters further on are reported while decoding. An
    // OpenSSL-format file has the first byte of a random salt there, which is
    // white space once in 64 files: such a binary file has about one byte in
    // four that could be text, a text has at most a few stray ones.
    const bool lineEnds = got > kMagicSize && base64::isSpace(start[kMagicSize]);
    bool text = lineEnds;
    if (lineEnds && detected.format == Format::OpenSsl) {
        // Every byte read after the magic counts, not only the ninth.
        if (Status s = mostlyText(data, start + kMagicSize, got - kMagicSize, text); !s.ok())
            return s;
    }
    detected.form = text ? Form::Text : Form::Binary;
    return Status::success();
}

Status readDecodedMagic(ByteSource& decoded, const std::string& name)
{
    std::uint8_t magic[kMagicSize] = {};
    std::size_t got = 0;
    if (Status s = decoded.read(magic, sizeof magic, got); !s.ok())
        return s;
    if (got < kMagicSize || std::memcmp(magic, openssl::kMagic, kMagicSize) != 0)
        return {UnrecognisedInput, name + " is in an unknown format"};
    return Status::success();
}

} // namespace vornik::crypt
