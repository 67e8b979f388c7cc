/*
 * Converts between bytes and the base64 text form with no streaming state, so each rule can be
 * checked by eye. Decoding first filters the characters, then turns each group of four into up to
 * three bytes through a 24-bit value; encoding runs the same steps backwards. Both directions
 * share one alphabet, where a character's position is its value.
 */
#include "ReferenceTextForm.h"

#include <string_view>

namespace vornik::fuzz {

namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int alphabetValue(std::uint8_t c)
{
    // '=' is not in the alphabet and gives -1 too, so callers test for it separately.
    const std::size_t at = kAlphabet.find(static_cast<char>(c));
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

bool isWhiteSpace(std::uint8_t c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

ReferenceDecoding referenceDecode(const Bytes& text)
{
    ReferenceDecoding result;

    // Pass 1: white space goes; any character other than base64 and '=' is
    // refused, the first one reported with its line.
    std::uint64_t line = 1;
    Bytes characters;
    for (const std::uint8_t c : text) {
        if (c == '\n')
            ++line;
        if (isWhiteSpace(c))
            continue;
        if (alphabetValue(c) < 0 && c != '=') {
            if (!result.strayCharacter) {
                result.strayCharacter = true;
                result.strayByte = c;
                result.strayLine = line;
            }
            continue;
        }
        characters.push_back(c);
    }

    // Pass 2: groups of four; '=' only as the last one or two characters of
    // the last group, and the last group complete.
    if (characters.size() % 4 != 0) {
        result.damaged = true;
        return result;
    }
    for (std::size_t group = 0; group < characters.size(); group += 4) {
        const bool last = group + 4 == characters.size();
        const std::uint8_t* g = characters.data() + group;
        int padding = 0;
        if (last && g[3] == '=')
            padding = g[2] == '=' ? 2 : 1;
        // Any '=' not counted as padding is misplaced: "AB=C" has padding 0 and fails at its third
        // character, "A===" has padding 2 and fails at its second.
        for (int i = 0; i < 4 - padding; ++i) {
            if (g[i] == '=') {
                result.damaged = true;
                return result;
            }
        }
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value = (value << 6) |
                    static_cast<std::uint32_t>(i < 4 - padding ? alphabetValue(g[i]) : 0);
        // Before the padding, the bits below the last whole byte are zero:
        // 4 of them with "==", 2 with "=".
        const std::uint32_t unused = padding == 2 ? 0xFFFFu : padding == 1 ? 0xFFu : 0u;
        // "QQ==" gives 0x410000 and yields the byte 0x41; "QR==" gives 0x411000, whose low 16 bits
        // are not zero, so it is damaged.
        if ((value & unused) != 0) {
            result.damaged = true;
            return result;
        }
        result.bytes.push_back(static_cast<std::uint8_t>(value >> 16));
        if (padding < 2)
            result.bytes.push_back(static_cast<std::uint8_t>(value >> 8));
        if (padding < 1)
            result.bytes.push_back(static_cast<std::uint8_t>(value));
    }
    // Empty text decodes to no bytes. A stray character clears the bytes, but a return for damage
    // above can leave earlier groups in them, so rely on decoded.
    result.decoded = !result.strayCharacter;
    if (!result.decoded)
        result.bytes.clear();
    return result;
}

Bytes referenceEncode(const Bytes& magicAndBody)
{
    // The input must hold at least the 8 magic bytes.
    Bytes text(magicAndBody.begin(), magicAndBody.begin() + 8);
    text.push_back('\n');
    std::size_t onLine = 0;
    for (std::size_t at = 8; at < magicAndBody.size(); at += 3) {
        const std::size_t n = magicAndBody.size() - at < 3 ? magicAndBody.size() - at : 3;
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < 3; ++i)
            value = (value << 8) | (i < n ? magicAndBody[at + i] : 0);
        for (std::size_t i = 0; i < 4; ++i) {
            // n bytes need n + 1 characters: a lone 0x41 becomes "QQ==".
            text.push_back(
                i <= n ? static_cast<std::uint8_t>(kAlphabet[(value >> (18 - 6 * i)) & 63]) : '=');
            // Padding counts towards the line. 48 body bytes fill one line exactly and reset
            // onLine, so no second line feed follows.
            if (++onLine == 64) {
                text.push_back('\n');
                onLine = 0;
            }
        }
    }
    if (onLine > 0)
        text.push_back('\n');
    return text;
}

} // namespace vornik::fuzz
