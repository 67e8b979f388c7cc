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
    kPad = 64,
    kSpace = 65,
    kInvalid = 66
};

constexpr std::array<std::uint8_t, 256> makeDecodeTable()
{
    std::array<std::uint8_t, 256> table{};
    for (auto& v : table)
        v = kInvalid;
    for (int i = 0; i < 64; ++i)
        table[static_cast<std::uint8_t>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
    table['='] = kPad;
    table[' '] = table['\t'] = table['\r'] = table['\n'] = kSpace;
    return table;
}

constexpr auto kDecode = makeDecodeTable();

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
        if (pendingSize_ < base64::kLineBytes)
            break;
        const std::size_t at = text_.size();
        text_.resize(at + base64::kLineCharacters + 1);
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
    text_.clear();
    return s;
}

Base64Source::Base64Source(ByteSource& raw) : raw_(raw)
{
    text_.resize(kTextBlock);
    decoded_.reserve(kTextBlock / 4 * 3 + 3);
}

Status Base64Source::read(std::uint8_t* buffer, std::size_t size, std::size_t& got)
{
    got = 0;
    while (got < size) {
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
    std::size_t n = 0;
    if (Status s = raw_.read(text_.data(), text_.size(), n); !s.ok())
        return s;
    if (n == 0) {
        finished_ = true;
        if (groupSize_ != 0)
            return {AuthenticationFailed, "the text ends in the middle of a base64 group: it is "
                                          "incomplete or damaged"};
        return Status::success();
    }
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t c = text_[i];
        const std::uint8_t v = kDecode[c];
        if (v == kSpace) {
            if (c == '\n')
                ++line_;
            continue;
        }
        if (v == kInvalid) {
            char message[160];
            std::snprintf(message, sizeof message,
                          "the text holds a character that is not base64 (byte 0x%02X on line "
                          "%llu)",
                          c, static_cast<unsigned long long>(line_));
            return {UnrecognisedInput, message};
        }
        if (v == kPad) {
            // '=' only as the third or fourth character of the final group.
            if (groupSize_ < 2)
                return {AuthenticationFailed, "misplaced base64 padding: the text is damaged"};
            ++padding_;
            ++groupSize_;
        } else {
            if (padding_ > 0)
                return {AuthenticationFailed, "text after the base64 padding: the text is damaged"};
            group_ = (group_ << 6) | v;
            ++groupSize_;
        }
        if (groupSize_ == 4) {
            const std::uint32_t g = group_ << (6 * padding_);
            decoded_.push_back(static_cast<std::uint8_t>(g >> 16));
            if (padding_ < 2)
                decoded_.push_back(static_cast<std::uint8_t>(g >> 8));
            if (padding_ < 1)
                decoded_.push_back(static_cast<std::uint8_t>(g));
            group_ = 0;
            groupSize_ = 0;
            if (padding_ > 0)
                padding_ = 3; // marks "padding seen": only white space may follow
        }
    }
    return Status::success();
}

} // namespace vornik::crypt
