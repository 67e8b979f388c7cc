/*
 * Converts between bytes and age's armored text, streaming both ways. ArmorSource::read hands out
 * decoded bytes and, when they run out, calls decodeNext, which moves through the states Before,
 * Lines, After and Done and takes its text from one raw buffer that fillRaw refills. The end line
 * and what follows it are checked only when a caller asks for more than the last decoded byte, so
 * a caller has to read until it gets a short count. ArmorSink writes the first line ahead of the
 * base64, and its EndLine adds the last one.
 */
#include "AgeArmor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace vornik::crypt::age {

namespace {

constexpr std::size_t kColumns = 64;
constexpr std::size_t kRawBlock = 64 * 1024;
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int valueOf(std::uint8_t c)
{
    // strchr also finds the terminating zero, so without this test a zero byte would pass as a
    // digit of value 64.
    const char* at = c == 0 ? nullptr : std::strchr(kAlphabet, c);
    return at == nullptr ? -1 : static_cast<int>(at - kAlphabet);
}

std::string describeByte(std::uint8_t c)
{
    char text[8];
    if (c >= 0x21 && c <= 0x7e)
        std::snprintf(text, sizeof text, "'%c'", c);
    else
        std::snprintf(text, sizeof text, "0x%02x", c);
    return text;
}

} // namespace

bool isArmorSpace(std::uint8_t c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

ArmorSource::ArmorSource(ByteSource& raw, std::string name) : raw_(raw), name_(std::move(name)) {}

std::optional<std::uint64_t> ArmorSource::remainingAtMost() const
{
    const std::optional<std::uint64_t> raw = raw_.remainingAtMost();
    if (!raw)
        return std::nullopt;
    const std::uint64_t buffered = rawBuffer_.size() - rawStart_;
    // An upper bound: four characters give at most three bytes, and the extra 3 makes up for the
    // division rounding down. With 10 raw bytes left and nothing decoded it gives 10 / 4 * 3 + 3 =
    // 9.
    return (*raw + buffered) / 4 * 3 + 3 + (decoded_.size() - decodedStart_);
}

Status ArmorSource::damaged(const std::string& why) const
{
    return {AuthenticationFailed, "the age armor of " + name_ + " is not strict: line " +
                                      std::to_string(line_) + " " + why};
}

Status ArmorSource::fillRaw()
{
    // Moves the unread tail to the front before appending, so that used text does not pile up.
    // This and the resize invalidate iterators into rawBuffer_, which is why callers take theirs
    // afresh after each call.
    if (rawStart_ > 0) {
        rawBuffer_.erase(rawBuffer_.begin(),
                         rawBuffer_.begin() + static_cast<std::ptrdiff_t>(rawStart_));
        rawStart_ = 0;
    }
    const std::size_t at = rawBuffer_.size();
    rawBuffer_.resize(at + kRawBlock);
    std::size_t got = 0;
    Status s = raw_.read(rawBuffer_.data() + at, kRawBlock, got);
    rawBuffer_.resize(at + got);
    // A short count is taken as the end of the data, so raw_ has to fill the whole request
    // whenever it can.
    if (got < kRawBlock)
        rawFinished_ = true;
    return s;
}

Status ArmorSource::nextLine(std::string& line, bool& ended, bool& atEnd, std::size_t limit)
{
    line.clear();
    ended = false;
    atEnd = false;
    for (;;) {
        const auto begin = rawBuffer_.begin() + static_cast<std::ptrdiff_t>(rawStart_);
        const auto feed = std::find(begin, rawBuffer_.end(), '\n');
        const std::size_t available = static_cast<std::size_t>(feed - begin);
        // A line of `limit` characters and a CR puts limit + 1 bytes before the LF; more than that
        // is too long whether or not an LF comes, so the search stops there and the buffer stays
        // bounded.
        if (feed != rawBuffer_.end() || available > limit + 1 || rawFinished_) {
            // An overlong line is cut to limit + 2 bytes, which leaves it longer than `limit` even
            // after a CR is dropped, so the caller's length check still catches it. With a limit
            // of 64, 66 bytes are kept.
            std::size_t length = std::min(available, limit + 2);
            line.assign(begin, begin + static_cast<std::ptrdiff_t>(length));
            ended = feed != rawBuffer_.end() && length == available;
            rawStart_ += length + (ended ? 1 : 0);
            ++line_;
            if (ended && !line.empty() && line.back() == '\r')
                line.pop_back();
            atEnd = !ended && line.empty();
            return Status::success();
        }
        if (Status s = fillRaw(); !s.ok())
            return s;
    }
}

Status ArmorSource::decodeNext()
{
    std::string line;
    bool ended = false;
    bool atEnd = false;
    switch (state_) {
    case State::Before: {
        // White space, then the first line.
        for (;;) {
            // Line feeds are counted here because this loop bypasses nextLine; otherwise the line
            // numbers in messages would be too low after leading blank lines.
            while (rawStart_ < rawBuffer_.size() && isArmorSpace(rawBuffer_[rawStart_])) {
                if (rawBuffer_[rawStart_] == '\n')
                    ++line_;
                ++rawStart_;
            }
            if (rawStart_ < rawBuffer_.size() || rawFinished_)
                break;
            if (Status s = fillRaw(); !s.ok())
                return s;
        }
        if (Status s = nextLine(line, ended, atEnd, kArmorBegin.size()); !s.ok())
            return s;
        if (line != kArmorBegin)
            return {UnrecognisedInput, name_ +
                                           " is armored, but its armor is not that of an age "
                                           "file: the first line must be " +
                                           std::string(kArmorBegin)};
        if (!ended)
            return damaged("ends the data: the armor has no base64 and no last line");
        state_ = State::Lines;
        return Status::success();
    }
    case State::Lines: {
        if (Status s = nextLine(line, ended, atEnd, kColumns); !s.ok())
            return s;
        // "-" is not in the base64 alphabet, so a line that starts with it can only be the end
        // line or an error. The end line needs no line end of its own.
        if (!line.empty() && line[0] == '-') {
            if (line != kArmorEnd)
                return damaged("is neither base64 nor the last line " + std::string(kArmorEnd));
            state_ = State::After;
            return Status::success();
        }
        if (lastLineSeen_)
            return damaged("follows the last line of base64 (which is shorter than 64 "
                           "characters or padded), where the armor's last line belongs");
        // Tested before `ended`, because a line that nextLine cut short also comes back with
        // `ended` false and would be reported as missing.
        if (line.size() > kColumns)
            return damaged("is longer than 64 characters");
        if (atEnd || !ended)
            return damaged("is missing: the armor has no last line " + std::string(kArmorEnd));
        if (line.empty())
            return damaged("is empty");
        for (const char c : line) {
            const auto byte = static_cast<std::uint8_t>(c);
            if (valueOf(byte) < 0 && c != '=') {
                if (isArmorSpace(byte))
                    return damaged("holds white space");
                return {UnrecognisedInput, "the age armor of " + name_ + " holds " +
                                               describeByte(byte) + " on line " +
                                               std::to_string(line_) + ", which is not base64"};
            }
        }
        if (line.size() % 4 != 0)
            return damaged("is not whole groups of four characters (is padding missing?)");
        // For a line of nothing but "=", find_last_not_of gives npos and the unsigned arithmetic
        // wraps round to the full line length, which the next test refuses. The first "=" must
        // also start the trailing run: "AB=C" has no trailing padding but a first "=" at 2, so it
        // is refused.
        const std::size_t padding = line.size() - line.find_last_not_of('=') - 1;
        const std::size_t firstPad = line.find('=');
        if (padding > 2 || (firstPad != std::string::npos && firstPad != line.size() - padding))
            return damaged("has \"=\" where base64 has no padding");
        // A full line without padding may still turn out to be the last, so it leaves this false
        // and either more base64 or the end line may follow.
        lastLineSeen_ = line.size() < kColumns || padding > 0;
        for (std::size_t i = 0; i < line.size(); i += 4) {
            std::uint32_t v = 0;
            for (std::size_t k = 0; k < 4; ++k) {
                const int value = valueOf(static_cast<std::uint8_t>(line[i + k]));
                v = (v << 6) | static_cast<std::uint32_t>(value < 0 ? 0 : value);
            }
            // Padding counts as zero bits, and the bits it leaves over must be zero too, so that
            // each byte sequence has one spelling. "QUI=" gives 0x414200, hence the bytes 0x41 and
            // 0x42; "QUJ=" gives 0x414240 and is refused for its low byte.
            const bool lastGroup = i + 4 == line.size();
            const std::size_t bytes = lastGroup ? 3 - padding : 3;
            if (lastGroup &&
                ((padding == 1 && (v & 0xff) != 0) || (padding == 2 && (v & 0xffff) != 0)))
                return damaged("is not canonical base64: bits after the last byte are set");
            for (std::size_t k = 0; k < bytes; ++k)
                decoded_.push_back(static_cast<std::uint8_t>(v >> (16 - 8 * k)));
        }
        return Status::success();
    }
    case State::After: {
        // White space only, to the end.
        for (;;) {
            const auto begin = rawBuffer_.begin() + static_cast<std::ptrdiff_t>(rawStart_);
            const auto other = std::find_if_not(begin, rawBuffer_.end(), isArmorSpace);
            if (other != rawBuffer_.end())
                return damaged("ends the armor, but other data follows it");
            // Marks the white space as used, so that fillRaw discards it and any amount of it can
            // follow without growing the buffer.
            rawStart_ = rawBuffer_.size();
            if (rawFinished_)
                break;
            if (Status s = fillRaw(); !s.ok())
                return s;
        }
        state_ = State::Done;
        return Status::success();
    }
    case State::Done:
        return Status::success();
    }
    return Status::success();
}

Status ArmorSource::read(std::uint8_t* buffer, std::size_t size, std::size_t& got)
{
    // On success `got` is less than `size` only once the state is Done, that is, after the end
    // line and everything behind it have been checked.
    got = 0;
    while (got < size) {
        if (decodedStart_ < decoded_.size()) {
            const std::size_t take = std::min(size - got, decoded_.size() - decodedStart_);
            std::memcpy(buffer + got, decoded_.data() + decodedStart_, take);
            decodedStart_ += take;
            got += take;
            continue;
        }
        decoded_.clear();
        decodedStart_ = 0;
        if (state_ == State::Done)
            break;
        if (Status s = decodeNext(); !s.ok())
            return s;
    }
    return Status::success();
}

// lines_ is built on end_, so end_ has to be declared before it in the class.
ArmorSink::ArmorSink(ByteSink& file) : file_(file), end_(file), lines_(end_) {}

Status ArmorSink::write(const std::uint8_t* data, std::size_t size)
{
    if (!begun_) {
        begun_ = true;
        const std::string first = std::string(kArmorBegin) + "\n";
        if (Status s =
                file_.write(reinterpret_cast<const std::uint8_t*>(first.data()), first.size());
            !s.ok())
            return s;
    }
    return lines_.write(data, size);
}

Status ArmorSink::finish()
{
    // An empty write puts out the first line when nothing was written before; after an earlier
    // write it adds nothing. The last line then depends on lines_.finish() finishing end_.
    if (Status s = write(nullptr, 0); !s.ok())
        return s;
    return lines_.finish();
}

Status ArmorSink::EndLine::finish()
{
    const std::string last = std::string(kArmorEnd) + "\n";
    if (Status s = file_.write(reinterpret_cast<const std::uint8_t*>(last.data()), last.size());
        !s.ok())
        return s;
    return file_.finish();
}

} // namespace vornik::crypt::age
