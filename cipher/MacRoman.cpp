#include "cipher/MacRoman.h"

#include <bitset>
#include <QStringDecoder>
#include <QStringEncoder>

namespace vornik::cipher {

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

} // namespace

QString MacRoman::firstUnrepresentableCharacter(const QString& text)
{
    const auto& representable = representableCharacters();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            return text.mid(i, 2); // characters outside the BMP never have a byte
        if (!representable.test(c.unicode()))
            return QString(c);
    }
    return {};
}

MacRoman::Encoding MacRoman::encode(const QString& text)
{
    const QString unrepresentable = firstUnrepresentableCharacter(text);
    if (!unrepresentable.isEmpty())
        return {std::nullopt, unrepresentable};

    QStringEncoder encoder(codecName);
    QByteArray bytes = encoder.encode(text);
    if (!encoder.isValid() || encoder.hasError())
        return {std::nullopt, {}};
    return {std::move(bytes), {}};
}

QString MacRoman::decode(const QByteArray& bytes)
{
    QStringDecoder decoder(codecName);
    return decoder.decode(bytes);
}

} // namespace vornik::cipher
