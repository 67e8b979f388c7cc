#pragma once

// The lines CRYPT writes on standard output for the application, and the
// options the application calls it with. CRYPT writes with these names and the
// application reads with them; docs/FORMAT.md and CRYPT --help describe the
// lines. Plain C++17 without Qt, so both sides include it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vornik::crypt::protocol {

// Options, given before the switch.
inline constexpr std::string_view kOpenSslFormatOption = "--openssl-format";
inline constexpr std::string_view kPathsFromOption = "--paths-from";
inline constexpr std::string_view kPasswordFromOption = "--password-from";
// Exactly N bytes of the --password-from descriptor are the password.
inline constexpr std::string_view kPasswordLengthOption = "--password-length";
// Plans a run of --paths-from: reads no password and writes nothing to disk.
inline constexpr std::string_view kPlanOption = "--plan";
// The format of new files: --format native (the default) or --format age
// (NAME.age, binary; armored for -er). Decryption reads every format.
inline constexpr std::string_view kFormatOption = "--format";
inline constexpr std::string_view kNativeFormat = "native";
inline constexpr std::string_view kAgeFormat = "age";

// The longest password --password-length takes: 1 MiB.
inline constexpr std::size_t kMaxPasswordLength = std::size_t{1} << 20;

// Keywords that begin the lines, each followed by one space and its fields:
//   batch <files> <bytes in all>
//   file <n> <size> <name>
//   ok <n> <name> <written>
//   failed <n> <status> <name> <reason>
//   untried <n> <name> <m>
//   progress <done> <total>
//   plan <n> <name> <destination> <state>
inline constexpr std::string_view kBatchLine = "batch";
inline constexpr std::string_view kFileLine = "file";
inline constexpr std::string_view kOkLine = "ok";
inline constexpr std::string_view kFailedLine = "failed";
// File n was not tried: file m failed to authenticate with the same key.
inline constexpr std::string_view kUntriedLine = "untried";
inline constexpr std::string_view kProgressLine = "progress";
inline constexpr std::string_view kPlanLine = "plan";

// The states of a plan line's destination.
// Nothing is there.
inline constexpr std::string_view kDestinationAbsent = "absent";
// A file, or a link, that the run would replace.
inline constexpr std::string_view kDestinationExists = "exists";
// Something the run cannot replace (a folder).
inline constexpr std::string_view kDestinationBlocked = "blocked";

// A name for a line: bytes from '!' to '~' stay as they are, a backslash is
// "\\", every other byte (space, controls, DEL, every byte of 0x80 and above)
// "\xHH" with lower-case digits. The result holds no space and no line break,
// and `printf '%b'` gives the bytes back.
inline std::string escapeName(std::string_view bytes)
{
    constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\\') {
            out += "\\\\";
        } else if (byte >= 0x21 && byte <= 0x7e) {
            out += c;
        } else {
            out += "\\x";
            out += digits[byte >> 4];
            out += digits[byte & 0xf];
        }
    }
    return out;
}

// Text for the end of a line (a reason, a message naming files): escaped as
// escapeName() does, but spaces and bytes of 0x80 and above (UTF-8 text)
// stay. No control character of a name in it reaches a terminal.
inline std::string escapeText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == ' ' || byte >= 0x80)
            out += text[i];
        else
            out += escapeName(text.substr(i, 1));
    }
    return out;
}

namespace detail {

inline int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace detail

// The bytes behind escapeName's form; nullopt for anything escapeName never
// writes (a space, a control, a byte of 0x80 and above, a lone backslash).
inline std::optional<std::string> unescapeName(std::string_view escaped)
{
    std::string bytes;
    bytes.reserve(escaped.size());
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        const auto byte = static_cast<unsigned char>(escaped[i]);
        if (byte < 0x21 || byte > 0x7e)
            return std::nullopt;
        if (byte != '\\') {
            bytes += escaped[i];
            continue;
        }
        if (i + 1 < escaped.size() && escaped[i + 1] == '\\') {
            bytes += '\\';
            i += 1;
            continue;
        }
        if (i + 3 < escaped.size() && escaped[i + 1] == 'x') {
            const int high = detail::hexDigit(escaped[i + 2]);
            const int low = detail::hexDigit(escaped[i + 3]);
            if (high >= 0 && low >= 0) {
                bytes += static_cast<char>(high * 16 + low);
                i += 3;
                continue;
            }
        }
        return std::nullopt;
    }
    return bytes;
}

// The bytes behind escapeText's form, for reading a line's text: "\\" and
// "\xHH" are undone; anything else, an escape the tool never writes
// included, is kept as it is, so that a reason is never lost for a stray
// backslash.
inline std::string unescapeText(std::string_view escaped)
{
    std::string bytes;
    bytes.reserve(escaped.size());
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] == '\\' && i + 1 < escaped.size() && escaped[i + 1] == '\\') {
            bytes += '\\';
            i += 1;
            continue;
        }
        if (escaped[i] == '\\' && i + 3 < escaped.size() && escaped[i + 1] == 'x') {
            const int high = detail::hexDigit(escaped[i + 2]);
            const int low = detail::hexDigit(escaped[i + 3]);
            if (high >= 0 && low >= 0) {
                bytes += static_cast<char>(high * 16 + low);
                i += 3;
                continue;
            }
        }
        bytes += escaped[i];
    }
    return bytes;
}

} // namespace vornik::crypt::protocol
