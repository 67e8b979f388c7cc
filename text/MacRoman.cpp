#include "text/MacRoman.h"

#include <algorithm>
#include <bitset>
#include <QStringDecoder>
#include <QStringEncoder>

namespace vornik::text {

namespace {

constexpr const char* codecName = "macintosh";

// The 256 characters of the set, found by decoding every byte value once.
// Checking against them (rather than trusting the encoder alone) also rules
// out any many-to-one fallback that would not read back the same.
const std::bitset<0x10000>& representableCharacters()
{
    static const std::bitset<0x10000> characters = [] {
        std::bitset<0x10000> set;
        QByteArray everyByte(256, '\0');
        for (int value = 0; value < 256; ++value)
            everyByte[value] = char(value);
        QStringDecoder decoder(codecName);
        const QString decoded = decoder.decode(everyByte);
        for (const QChar c : decoded)
            set.set(c.unicode());
        return set;
    }();
    return characters;
}

// Whether every character has a byte; characters outside the BMP, and
// surrogates, never have one.
bool isRepresentable(const QString& text)
{
    const auto& representable = representableCharacters();
    return std::all_of(text.cbegin(), text.cend(), [&](QChar c) {
        return !c.isSurrogate() && representable.test(c.unicode());
    });
}

// True when the set gives bytes 0x00..0x7F the ASCII characters, checked
// once against the codec itself, so that ASCII texts (every encrypted text)
// can take Qt's fast Latin-1 conversion instead of the codec's.
bool asciiIsUnchanged()
{
    static const bool unchanged = [] {
        QByteArray ascii(128, '\0');
        for (int value = 0; value < 128; ++value)
            ascii[value] = char(value);
        QStringDecoder decoder(codecName);
        return QString(decoder.decode(ascii)) == QString::fromLatin1(ascii);
    }();
    return unchanged;
}

bool isAscii(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

bool isAscii(const QByteArray& bytes)
{
    return std::all_of(bytes.cbegin(), bytes.cend(), [](char byte) { return uchar(byte) < 0x80; });
}

} // namespace

std::optional<QByteArray> MacRoman::encode(const QString& text)
{
    if (asciiIsUnchanged() && isAscii(text))
        return text.toLatin1();
    if (!isRepresentable(text))
        return std::nullopt;

    QStringEncoder encoder(codecName);
    QByteArray bytes = encoder.encode(text);
    if (!encoder.isValid() || encoder.hasError())
        return std::nullopt;
    return bytes;
}

QString MacRoman::decode(const QByteArray& bytes)
{
    if (asciiIsUnchanged() && isAscii(bytes))
        return QString::fromLatin1(bytes);
    QStringDecoder decoder(codecName);
    return decoder.decode(bytes);
}

} // namespace vornik::text
