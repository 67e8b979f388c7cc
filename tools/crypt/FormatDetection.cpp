#include "FormatDetection.h"

#include "Base64.h"
#include "Magic.h"
#include "NativeHeader.h"
#include "OpenSslFormat.h"

#include <cstring>
#include <vector>

namespace vornik::crypt {

namespace {

// True when everything `data` still holds is base64 characters, '=' or white
// space. Decides the form of an OpenSSL-format file whose salt happens to
// begin with a line feed or carriage return.
Status onlyTextFollows(ByteSource& data, bool& text)
{
    std::vector<std::uint8_t> block(1 << 20);
    text = true;
    for (;;) {
        std::size_t got = 0;
        if (Status s = data.read(block.data(), block.size(), got); !s.ok())
            return s;
        for (std::size_t i = 0; i < got; ++i) {
            const std::uint8_t c = block[i];
            if (!base64::isAlphabet(c) && !base64::isSpace(c) && c != '=') {
                text = false;
                return Status::success();
            }
        }
        if (got < block.size())
            return Status::success();
    }
}

} // namespace

Status detectFormat(ByteSource& data, const std::string& name, DetectedFormat& detected)
{
    std::uint8_t start[kMagicSize + 1] = {};
    std::size_t got = 0;
    if (Status s = data.read(start, sizeof start, got); !s.ok())
        return s;
    if (got < kCommonMagicStart.size() ||
        std::memcmp(start, kCommonMagicStart.data(), kCommonMagicStart.size()) != 0)
        return {UnrecognisedInput, name + " is not encrypted: it does not begin with \"Salted\""};
    if (got >= kMagicSize && std::memcmp(start, native::kMagic, kMagicSize) == 0)
        detected.format = Format::Native;
    else if (got >= kMagicSize && std::memcmp(start, openssl::kMagic, kMagicSize) == 0)
        detected.format = Format::OpenSsl;
    else
        return {UnrecognisedInput, name + " is in an unknown format"};

    const std::uint8_t afterMagic = got > kMagicSize ? start[kMagicSize] : 0;
    bool text = afterMagic == '\n' || afterMagic == '\r';
    // The native header's version byte is never white space, so there that
    // byte alone decides (a space or tab that reflow left after the magic
    // included), and stray characters are reported while decoding.
    if (detected.format == Format::Native && (afterMagic == ' ' || afterMagic == '\t'))
        text = true;
    if (text && detected.format == Format::OpenSsl) {
        if (Status s = onlyTextFollows(data, text); !s.ok())
            return s;
    }
    detected.form = text ? Form::Text : Form::Binary;
    return Status::success();
}

} // namespace vornik::crypt
