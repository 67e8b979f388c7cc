#pragma once

#include "Base64.h"
#include "ByteStreams.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vornik::crypt::age {

constexpr std::string_view kArmorBegin = "-----BEGIN AGE ENCRYPTED FILE-----";
constexpr std::string_view kArmorEnd = "-----END AGE ENCRYPTED FILE-----";
// Where an armor's first line is looked for: white space before it is allowed.
constexpr std::string_view kArmorDashes = "-----";

// Space, tab, carriage return, line feed: allowed before and after the armor.
bool isArmorSpace(std::uint8_t c);

// Decodes the strict armor of age.md (RFC 7468's strict form, label "AGE
// ENCRYPTED FILE"): white space only before the first line and after the
// last; lines ended by LF or CRLF; every base64 line 64 characters but the
// last, which has 4 to 64; padding with "=" exactly as base64 needs it, and
// canonical. A first line with another label or spelling is unrecognised
// input; every other departure is damage. Streams, one line at a time.
class ArmorSource : public ByteSource
{
public:
    ArmorSource(ByteSource& raw, std::string name);
    Status read(std::uint8_t* buffer, std::size_t size, std::size_t& got) override;
    std::optional<std::uint64_t> remainingAtMost() const override;

private:
    enum class State
    {
        Before,
        Lines,
        After,
        Done
    };

    Status fillRaw();
    // The next raw line without its LF or CRLF; `ended` false at the end of
    // the data without a line end. Lines are at most `limit` bytes.
    Status nextLine(std::string& line, bool& ended, bool& atEnd, std::size_t limit);
    Status decodeNext();
    Status damaged(const std::string& why) const;

    ByteSource& raw_;
    const std::string name_;
    std::vector<std::uint8_t> rawBuffer_;
    std::size_t rawStart_ = 0;
    bool rawFinished_ = false;
    State state_ = State::Before;
    bool lastLineSeen_ = false; // a short or padded line: only the end line may follow
    std::uint64_t line_ = 0;
    std::vector<std::uint8_t> decoded_;
    std::size_t decodedStart_ = 0;
};

// Writes the armor around everything written to it: the first line, base64
// in lines of 64 characters, the last line; LF line ends.
class ArmorSink : public ByteSink
{
public:
    explicit ArmorSink(ByteSink& file);
    Status write(const std::uint8_t* data, std::size_t size) override;
    Status finish() override;

private:
    // Puts the last line behind the base64 before finishing the file.
    class EndLine : public ByteSink
    {
    public:
        explicit EndLine(ByteSink& file) : file_(file) {}
        Status write(const std::uint8_t* data, std::size_t size) override
        {
            return file_.write(data, size);
        }
        Status finish() override;

    private:
        ByteSink& file_;
    };

    ByteSink& file_;
    EndLine end_;
    Base64LineSink lines_;
    bool begun_ = false;
};

} // namespace vornik::crypt::age
