#pragma once

#include <optional>
#include <QByteArray>
#include <QString>

namespace vornik::cipher {

// The cipher program takes and gives texts in Mac OS Roman, which maps each
// of the 256 byte values to exactly one character and back. Qt has the
// mapping through ICU under the name "macintosh".
class MacRoman
{
public:
    struct Encoding
    {
        std::optional<QByteArray> bytes; // no value: the text cannot be written
        QString firstUnrepresentable;    // then the first character that has no byte
    };

    // The bytes of the whole text, or the first character that has no byte of
    // its own (nothing is ever replaced by a stand-in such as "?").
    static Encoding encode(const QString& text);

    // The text of any bytes: every byte value has a character.
    static QString decode(const QByteArray& bytes);

    // The first character (a surrogate pair counts as one) without a byte in
    // Mac OS Roman, or an empty string when every character has one.
    static QString firstUnrepresentableCharacter(const QString& text);
};

} // namespace vornik::cipher
