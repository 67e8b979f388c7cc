/*
 * Turns the text header of an age file into a Header and back, and pulls the passphrase stanza out
 * of it. readHeader() takes lines from a LineReader until the MAC line, gathering the stanzas, the
 * bytes the MAC covers and the payload bytes that were read along with the header. It checks
 * grammar and leaves the MAC uncompared, so a header it accepts is not yet authenticated.
 * scryptStanzaOf() works on such a header and gives fixed-size fields, and formatHeader() writes a
 * Header out as text.
 */
#include "AgeHeader.h"

#include <algorithm>
#include <cstring>

namespace vornik::crypt::age {

namespace {

constexpr std::size_t kColumns = 64;
constexpr std::size_t kMacCharacters = 43;
constexpr std::size_t kReadBlock = 4096;

// Space and DEL fall outside the range, and so does a byte of 0x80 or more, whether char is signed
// (negative) or not (above 0x7e).
bool isVisible(char c)
{
    return c >= 0x21 && c <= 0x7e;
}

// Broken grammar gets the same code as failed authentication; a version, recipient type or work
// factor that is not supported returns UnrecognisedInput instead.
Status malformed(const std::string& name, const std::string& why)
{
    return {AuthenticationFailed, "the age header of " + name + " is not valid: " + why};
}

// Lines of the header, read in blocks; everything read is kept, since the
// MAC covers it.
class LineReader
{
public:
    explicit LineReader(ByteSource& in) : in_(in) {}

    // The next line without its line feed. `ended` is false when the data
    // ends before a line feed (or the header grows too large).
    Status next(std::string_view& line, bool& ended, bool& tooLarge)
    {
        // The view put in `line` points into text_, which a later call may move when it grows, so
        // the caller has to be done with it, or have copied it, before calling again.
        tooLarge = false;
        for (;;) {
            const auto begin = text_.begin() + static_cast<std::ptrdiff_t>(position_);
            const auto feed = std::find(begin, text_.end(), '\n');
            if (feed != text_.end()) {
                const std::size_t length = static_cast<std::size_t>(feed - begin);
                line = std::string_view(text_).substr(position_, length);
                lineStart_ = position_;
                position_ += length + 1;
                ended = true;
                return Status::success();
            }
            // The size is tested once no line feed is left in what was read, so complete lines
            // already held are still handed out. At 1 MiB with data still coming the header is too
            // large; after the end of the data it is truncated.
            if (finished_ || text_.size() >= kMaxHeaderSize) {
                tooLarge = !finished_;
                line = std::string_view(text_).substr(position_);
                ended = false;
                return Status::success();
            }
            const std::size_t at = text_.size();
            text_.resize(at + kReadBlock);
            std::size_t got = 0;
            Status s =
                in_.read(reinterpret_cast<std::uint8_t*>(text_.data() + at), kReadBlock, got);
            // Cut back to what arrived before the status is looked at, so that text_ holds no
            // filler bytes that could be taken for header or payload.
            text_.resize(at + got);
            if (!s.ok())
                return s;
            // A short read counts as the end of the data, so the source has to fill the block
            // whenever it has the bytes.
            finished_ = got < kReadBlock;
        }
    }

    std::size_t lineStart() const { return lineStart_; }
    const std::string& text() const { return text_; }
    std::size_t position() const { return position_; }

private:
    ByteSource& in_;
    std::string text_;
    std::size_t position_ = 0;
    std::size_t lineStart_ = 0;
    bool finished_ = false;
};

// Empty pieces are kept: "a  b" gives "a", "" and "b", and an empty text gives one empty piece.
// The caller can thus refuse doubled, leading and trailing spaces, and the result has at least one
// element.
std::vector<std::string> splitArguments(std::string_view text)
{
    std::vector<std::string> arguments;
    std::size_t start = 0;
    for (;;) {
        const std::size_t space = text.find(' ', start);
        arguments.emplace_back(text.substr(start, space - start));
        if (space == std::string_view::npos)
            return arguments;
        start = space + 1;
    }
}

std::string shortened(std::string_view text)
{
    constexpr std::size_t kShown = 24;
    return text.size() <= kShown ? std::string(text) : std::string(text.substr(0, kShown)) + "...";
}

} // namespace

// On failure `header` may hold the stanzas read so far and `rest` is left as it was, so use both
// after success alone.
Status readHeader(ByteSource& in, const std::string& name, Header& header,
                  std::vector<std::uint8_t>& rest)
{
    header = Header();
    LineReader lines(in);
    std::string_view line;
    bool ended = false;
    bool tooLarge = false;
    const auto truncated = [&] {
        return tooLarge ? malformed(name, "it is larger than 1 MiB")
                        : malformed(name, "it ends in the middle of a line: the file is truncated");
    };

    if (Status s = lines.next(line, ended, tooLarge); !s.ok())
        return s;
    if (!ended)
        return line.empty() ? malformed(name, "the file is empty") : truncated();
    if (line.substr(0, kIntroduction.size()) != kIntroduction)
        return malformed(name, "it does not begin with \"age-encryption.org/\"");
    const std::string_view version = line.substr(kIntroduction.size());
    // A line ending in CR LF arrives as "v1\r"; the CR is not visible, so it is reported as a
    // malformed line and not as an unsupported version.
    if (version != "v1") {
        if (version.empty() || !std::all_of(version.begin(), version.end(), isVisible))
            return malformed(name, "its version line is not valid");
        return {UnrecognisedInput, "the age header of " + name + " names version \"" +
                                       shortened(version) + "\"; only v1 is supported"};
    }

    for (std::size_t number = 2;; ++number) {
        if (Status s = lines.next(line, ended, tooLarge); !s.ok())
            return s;
        if (!ended)
            return truncated();
        const std::string where = "line " + std::to_string(number);
        if (line.substr(0, 3) == "---") {
            if (header.stanzas.empty())
                return malformed(name, "it holds no recipient stanza");
            if (line.size() != 4 + kMacCharacters || line[3] != ' ')
                return malformed(name, "its MAC line is not \"--- \" and 43 base64 characters");
            std::vector<std::uint8_t> mac;
            // 43 characters carry 258 bits: 32 bytes and 2 spare bits, which must be zero. The
            // size check also keeps the copy below inside the array.
            if (!decodeBase64NoPadding(line.substr(4), mac) || mac.size() != kMacSize)
                return malformed(name, "its MAC is not canonical base64");
            std::copy(mac.begin(), mac.end(), header.mac.begin());
            header.macInput = lines.text().substr(0, lines.lineStart() + 3);
            // The reader takes blocks of 4096 bytes, so it has usually read into the payload:
            // after a 150-byte header, a full first block leaves 3946 bytes here. The caller must
            // use these before reading on from `in`.
            rest.assign(lines.text().begin() + static_cast<std::ptrdiff_t>(lines.position()),
                        lines.text().end());
            return Status::success();
        }
        if (line.substr(0, 3) != "-> ")
            return malformed(name,
                             where + " begins neither a stanza (\"-> \") nor the MAC (\"---\")");
        Stanza stanza;
        stanza.arguments = splitArguments(line.substr(3));
        for (const std::string& argument : stanza.arguments) {
            if (argument.empty() || !std::all_of(argument.begin(), argument.end(), isVisible))
                return malformed(name, where + ": a stanza's arguments are printable characters "
                                               "separated by single spaces");
        }
        std::string body;
        for (;;) {
            ++number;
            if (Status s = lines.next(line, ended, tooLarge); !s.ok())
                return s;
            if (!ended)
                return truncated();
            if (line.size() > kColumns)
                return malformed(name, "line " + std::to_string(number) +
                                           ": a stanza's body line is longer than 64 characters");
            body += line;
            // A line shorter than 64 characters ends the body, so a body of exactly 64 characters
            // (48 bytes) must be followed by an empty line.
            if (line.size() < kColumns)
                break;
        }
        if (!decodeBase64NoPadding(body, stanza.body))
            return malformed(name, "the body of the stanza ending on line " +
                                       std::to_string(number) + " is not canonical base64");
        header.stanzas.push_back(std::move(stanza));
    }
}

// Nothing is validated here, and macInput is not used: the text comes from the stanzas and `mac`.
// A stanza without arguments would give a bare "->", which readHeader() refuses.
std::string formatHeader(const Header& header)
{
    std::string text(kVersionLine);
    for (const Stanza& stanza : header.stanzas) {
        text += "->";
        for (const std::string& argument : stanza.arguments)
            text += " " + argument;
        text += "\n";
        const std::string body = encodeBase64NoPadding(stanza.body.data(), stanza.body.size());
        // Full lines of 64 columns, then a shorter one, which may be empty.
        for (std::size_t at = 0;; at += kColumns) {
            text += body.substr(std::min(at, body.size()), kColumns);
            text += "\n";
            // With 64 characters the first pass writes them all and goes on, since 64 is not below
            // 64; the second writes the empty closing line and stops.
            if (body.size() < at + kColumns)
                break;
        }
    }
    text += "--- " + encodeBase64NoPadding(header.mac.data(), header.mac.size()) + "\n";
    return text;
}

// The header needs at least one stanza, and each stanza at least one argument, as readHeader()
// ensures; front() has no meaning otherwise. On failure `stanza` may be partly filled.
Status scryptStanzaOf(const Header& header, const std::string& name, ScryptStanza& stanza)
{
    const auto isScrypt = [](const Stanza& s) { return s.arguments.front() == "scrypt"; };
    const auto found = std::find_if(header.stanzas.begin(), header.stanzas.end(), isScrypt);
    if (found == header.stanzas.end())
        return {UnrecognisedInput,
                name + " is an age file for recipients of type \"" +
                    shortened(header.stanzas.front().arguments.front()) +
                    "\", not for a passphrase: only passphrase (scrypt) age files can be "
                    "decrypted here; X25519 and other recipients are not supported"};
    // Tested after the search, so an scrypt stanza beside others is a malformed header and not an
    // unsupported recipient type.
    if (header.stanzas.size() != 1)
        return malformed(name, "an scrypt stanza must be the header's only stanza");
    const Stanza& s = *found;
    if (s.arguments.size() != 3)
        return malformed(name, "the scrypt stanza needs exactly a salt and a work factor");
    std::vector<std::uint8_t> salt;
    if (!decodeBase64NoPadding(s.arguments[1], salt) || salt.size() != kScryptSaltSize)
        return malformed(name, "the scrypt salt is not 16 bytes in canonical base64");
    std::copy(salt.begin(), salt.end(), stanza.salt.begin());
    const std::string& factor = s.arguments[2];
    // Checked by hand because std::stoul would also take leading spaces, a sign or trailing text.
    // "0" and "08" both fail on the first digit.
    const bool decimal =
        !factor.empty() && factor[0] >= '1' && factor[0] <= '9' &&
        std::all_of(factor.begin(), factor.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!decimal)
        return malformed(name, "the scrypt work factor \"" + shortened(factor) +
                                   "\" is not a decimal number without leading zeros");
    // The length test comes first, so std::stoul sees two digits at most and cannot overflow:
    // "100" is refused by length, "23" by value, and "22" passes. The bound also caps scrypt's
    // memory, about 4 GiB at 2^22.
    if (factor.size() > 2 || std::stoul(factor) > kMaxWorkFactor)
        return {UnrecognisedInput, "the age header of " + name +
                                       " asks for an scrypt work factor of 2^" + shortened(factor) +
                                       ", above the largest accepted, 2^" +
                                       std::to_string(kMaxWorkFactor)};
    stanza.workFactor = static_cast<unsigned>(std::stoul(factor));
    if (s.body.size() != stanza.body.size())
        return malformed(name, "the scrypt stanza's body is not 32 bytes");
    std::copy(s.body.begin(), s.body.end(), stanza.body.begin());
    return Status::success();
}

} // namespace vornik::crypt::age
