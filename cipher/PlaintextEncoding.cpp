#include "cipher/PlaintextEncoding.h"

#include "text/MacRoman.h"

#include <algorithm>
#include <QStringDecoder>
#include <QStringEncoder>

namespace vornik::cipher {

using vornik::text::MacRoman;

namespace {

constexpr char16_t byteOrderMark = 0xFEFF;

bool hasNonAsciiByte(const QByteArray& bytes)
{
    return std::any_of(bytes.cbegin(), bytes.cend(),
                       [](char byte) { return (uchar(byte) & 0x80) != 0; });
}

bool readsAsUtf8(const QByteArray& bytes)
{
    return hasNonAsciiByte(bytes) && isStrictUtf8(bytes);
}

// Stateless: a sequence cut short at the end is an error, not something
// kept back for more input. The byte-order mark is kept as a character, so
// that the caller decides about it.
QStringDecoder strictUtf8Decoder()
{
    return QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                    QStringDecoder::Flag::ConvertInitialBom);
}

} // namespace

bool isStrictUtf8(const QByteArray& bytes)
{
    // Qt's decoder refuses overlong forms, surrogates and values past
    // U+10FFFF; the stateless flag makes it refuse a cut-off tail as well.
    // decode() converts only when its result is taken as a string.
    QStringDecoder decoder = strictUtf8Decoder();
    const QString decoded = decoder.decode(bytes);
    return !decoder.hasError();
}

std::optional<QByteArray> encodePlaintext(const QString& text)
{
    if (std::optional<QByteArray> macRoman = MacRoman::encode(text);
        macRoman && !readsAsUtf8(*macRoman))
        return macRoman;
    return encodePlaintextAsUtf8(text);
}

std::optional<QByteArray> encodePlaintextAsUtf8(const QString& text)
{
    QStringEncoder encoder(QStringEncoder::Utf8);
    QByteArray utf8 = encoder.encode(text);
    if (encoder.hasError())
        return std::nullopt;
    // Reading drops one leading byte-order mark; a text that begins with
    // U+FEFF of its own gets one in front so that its own survives.
    if (text.startsWith(QChar(byteOrderMark)))
        utf8.prepend("\xEF\xBB\xBF");
    return utf8;
}

QString decodePlaintext(const QByteArray& bytes)
{
    if (!hasNonAsciiByte(bytes))
        return MacRoman::decode(bytes);
    QStringDecoder decoder = strictUtf8Decoder();
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return MacRoman::decode(bytes);
    if (text.startsWith(QChar(byteOrderMark)))
        text.remove(0, 1);
    return text;
}

} // namespace vornik::cipher
