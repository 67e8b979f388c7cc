/*
 * Turns bytes into lines of base64 on their way to another sink, and base64 text from a source
 * back into bytes. The writing side gathers a line's worth of bytes, encodes it in groups of three
 * and passes the text on in large blocks; finish() has to follow the last write, as it encodes the
 * short last line. The reading side decodes a block at a time and carries an unfinished group, the
 * padding seen and the line number over to the next block, so a group may be split anywhere.
 */
#include "Base64.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace vornik::crypt {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::size_t kTextBlock = 1 << 20;

// Value of each character: 0..63 for the alphabet, kPad for '=', kSpace for
// white space, kInvalid for everything else.
enum : std::uint8_t
{
    // The three markers follow 63 directly, so "below kPad" means an alphabet character. Each also
    // has the bit of value 64 set, which the fast path in decodeMore() relies on.
    kPad = 64,
    kSpace = 65,
    kInvalid = 66
};

constexpr std::array<std::uint8_t, 256> makeDecodeTable()
{
    std::array<std::uint8_t, 256> table{};
    for (auto& v : table)
        v = kInvalid;
    // Stops at 64 to leave out the string's closing NUL, which stays kInvalid.
    for (int i = 0; i < 64; ++i)
        table[static_cast<std::uint8_t>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
    table['='] = kPad;
    table[' '] = table['\t'] = table['\r'] = table['\n'] = kSpace;
    return table;
}

constexpr auto kDecode = makeDecodeTable();

// Encodes n bytes, 1 to 3, as four characters, with absent bytes taken as zero and shown as '='.
// The single byte 0x41 gives v = 0x410000, whose first two six-bit values are 16 and 16: "QQ==".
void encodeGroup(const std::uint8_t* in, std::size_t n, std::uint8_t* out)
{
    const std::uint32_t v = (std::uint32_t{in[0]} << 16) | (n > 1 ? std::uint32_t{in[1]} << 8 : 0) |
                            (n > 2 ? std::uint32_t{in[2]} : 0);
    out[0] = static_cast<std::uint8_t>(kAlphabet[(v >> 18) & 63]);
    out[1] = static_cast<std::uint8_t>(kAlphabet[(v >> 12) & 63]);
    out[2] = n > 1 ? static_cast<std::uint8_t>(kAlphabet[(v >> 6) & 63]) : '=';
    out[3] = n > 2 ? static_cast<std::uint8_t>(kAlphabet[v & 63]) : '=';
}

} // namespace

namespace base64 {

bool isAlphabet(std::uint8_t c)
{
    return kDecode[c] < kPad;
}

bool isSpace(std::uint8_t c)
{
    return kDecode[c] == kSpace;
}

} // namespace base64

Base64LineSink::Base64LineSink(ByteSink& next) : next_(next)
{
    // A flush follows as soon as the text reaches kTextBlock, so it can pass that size by at most
    // one line and its line break, and never outgrows this reserve.
    text_.reserve(kTextBlock + base64::kLineCharacters + 1);
}

Status Base64LineSink::write(const std::uint8_t* data, std::size_t size)
{
    while (size > 0) {
        const std::size_t take = std::min(size, base64::kLineBytes - pendingSize_);
        std::memcpy(pending_ + pendingSize_, data, take);
        pendingSize_ += take;
        data += take;
        size -= take;
        // The input is used up here; the partial line waits for the next write or for finish().
        if (pendingSize_ < base64::kLineBytes)
            break;
        const std::size_t at = text_.size();
        text_.resize(at + base64::kLineCharacters + 1);
        // Whole groups only: kLineBytes must be a multiple of three, or padding would be needed in
        // the middle of the text.
        for (std::size_t i = 0; i < base64::kLineBytes; i += 3)
            encodeGroup(pending_ + i, 3, text_.data() + at + i / 3 * 4);
        text_.back() = '\n';
        pendingSize_ = 0;
        if (text_.size() >= kTextBlock) {
            if (Status s = flushText(); !s.ok())
                return s;
        }
    }
    return Status::success();
}

Status Base64LineSink::finish()
{
    // Only a partial line is left to encode, and only its last group can be padded. Empty input
    // gives empty text, without a line break.
    if (pendingSize_ > 0) {
        for (std::size_t i = 0; i < pendingSize_; i += 3) {
            std::uint8_t group[4];
            encodeGroup(pending_ + i, std::min<std::size_t>(3, pendingSize_ - i), group);
            text_.insert(text_.end(), group, group + 4);
        }
        text_.push_back('\n');
        pendingSize_ = 0;
    }
    if (Status s = flushText(); !s.ok())
        return s;
    return next_.finish();
}

Status Base64LineSink::flushText()
{
    Status s = next_.write(text_.data(), text_.size());
    // Cleared even when the write failed; the capacity is kept for the next block.
    text_.clear();
    return s;
}

Base64Source::Base64Source(ByteSource& raw) : raw_(raw) {}

std::optional<std::uint64_t> Base64Source::remainingAtMost() const
{
    const std::optional<std::uint64_t> raw = raw_.remainingAtMost();
    if (!raw)
        return std::nullopt;
    // Three bytes for every four characters, and a group carried over.
    return decoded_.size() - decodedStart_ + *raw / 4 * 3 + 3;
}

Status Base64Source::read(std::uint8_t* buffer, std::size_t size, std::size_t& got)
{
    got = 0;
    while (got < size) {
        // A block of white space, or one that ends inside a group, may decode to nothing, so this
        // loops until bytes arrive or the source ends. A short count with success therefore means
        // the end.
        if (decodedStart_ == decoded_.size()) {
            if (finished_)
                break;
            if (Status s = decodeMore(); !s.ok())
                return s;
            continue;
        }
        const std::size_t take = std::min(size - got, decoded_.size() - decodedStart_);
        std::memcpy(buffer + got, decoded_.data() + decodedStart_, take);
        decodedStart_ += take;
        got += take;
    }
    return Status::success();
}

Status Base64Source::decodeMore()
{
    decoded_.clear();
    decodedStart_ = 0;
    // Sized on the first call and then reused. The extra byte keeps the buffer from being empty
    // when the bound is zero.
    if (text_.empty()) {
        // Sized to the text when it is shorter than a block.
        const std::optional<std::uint64_t> raw = raw_.remainingAtMost();
        text_.resize(raw ? static_cast<std::size_t>(std::min<std::uint64_t>(kTextBlock, *raw + 1))
                         : kTextBlock);
    }
    std::size_t n = 0;
    if (Status s = raw_.read(text_.data(), text_.size(), n); !s.ok())
        return s;
    if (n == 0) {
        finished_ = true;
        // Characters carried over at the end never became a whole group. This also catches "QQ=",
        // where one '=' is missing.
        if (groupSize_ != 0)
            return {AuthenticationFailed, "the text ends in the middle of a base64 group: it is "
                                          "incomplete or damaged"};
        return Status::success();
    }
    // At most three bytes for every four characters, plus a group carried over.
    decoded_.resize(n / 4 * 3 + 3);
    std::uint8_t* out = decoded_.data();
    const std::uint8_t* const text = text_.data();
    // Locals, not members: stores through `out` could alias them.
    std::uint32_t group = group_;
    int groupSize = groupSize_;
    int padding = padding_;
    std::uint64_t line = line_;
    for (std::size_t i = 0; i < n; ++i) {
        // Fast path: a whole group of four alphabet characters.
        if (groupSize == 0 && padding == 0 && i + 4 <= n) {
            const std::uint32_t a = kDecode[text[i]];
            const std::uint32_t b = kDecode[text[i + 1]];
            const std::uint32_t c = kDecode[text[i + 2]];
            const std::uint32_t d = kDecode[text[i + 3]];
            // One comparison checks all four: values up to 63 cannot set the bit of value 64, and
            // every marker does. Otherwise the characters go one by one through the code below,
            // which resumes the fast path at the next group boundary.
            if ((a | b | c | d) < kPad) {
                const std::uint32_t g = (a << 18) | (b << 12) | (c << 6) | d;
                out[0] = static_cast<std::uint8_t>(g >> 16);
                out[1] = static_cast<std::uint8_t>(g >> 8);
                out[2] = static_cast<std::uint8_t>(g);
                out += 3;
                i += 3;
                continue;
            }
        }
        const std::uint8_t c = text[i];
        const std::uint8_t v = kDecode[c];
        // Once padding has begun, an alphabet character falls through to the error for text after
        // the padding.
        if (v < kPad && padding == 0) {
            group = (group << 6) | v;
            if (++groupSize == 4) {
                *out++ = static_cast<std::uint8_t>(group >> 16);
                *out++ = static_cast<std::uint8_t>(group >> 8);
                *out++ = static_cast<std::uint8_t>(group);
                group = 0;
                groupSize = 0;
            }
            continue;
        }
        if (v == kSpace) {
            if (c == '\n')
                ++line;
            continue;
        }
        if (v == kInvalid) {
            char message[160];
            std::snprintf(message, sizeof message,
                          "the text holds a character that is not base64 (byte 0x%02X on line "
                          "%llu)",
                          c, static_cast<unsigned long long>(line));
            return {UnrecognisedInput, message};
        }
        if (v != kPad)
            return {AuthenticationFailed, "text after the base64 padding: the text is damaged"};
        // '=' only as the third or fourth character of the final group.
        if (groupSize < 2 || padding >= 3)
            return {AuthenticationFailed, "misplaced base64 padding: the text is damaged"};
        // Padding counts towards the group's four characters but adds no bits to it, so the shifts
        // below make up for them.
        ++padding;
        if (++groupSize == 4) {
            // The bits below the last whole byte must be zero, so that one
            // text has one spelling.
            if ((group & ((1u << (2 * padding)) - 1)) != 0)
                return {AuthenticationFailed, "non-canonical base64 padding: the text is damaged "
                                              "(bits set before the padding)"};
            // For "QQ==" the group is 16 * 64 + 16 = 1040 and padding is 2: the low four bits are
            // zero, and shifting by 12 gives 0x410000, so the one byte 0x41 comes out. "QR=="
            // gives 1041 and was refused above.
            const std::uint32_t g = group << (6 * padding);
            *out++ = static_cast<std::uint8_t>(g >> 16);
            if (padding < 2)
                *out++ = static_cast<std::uint8_t>(g >> 8);
            group = 0;
            groupSize = 0;
            padding = 3; // marks "padding seen": only white space may follow
        }
    }
    group_ = group;
    groupSize_ = groupSize;
    padding_ = padding;
    line_ = line;
    // Cut from the upper bound to the bytes produced, since read() takes the size as the end of
    // the data.
    decoded_.resize(static_cast<std::size_t>(out - decoded_.data()));
    return Status::success();
}

} // namespace vornik::crypt
