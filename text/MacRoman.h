#pragma once

#include <optional>
#include <QByteArray>
#include <QString>

namespace vornik::text {

// Mac OS Roman maps each of the 256 byte values to exactly one character and
// back. Qt has the mapping through ICU under the name "macintosh".
class MacRoman
{
public:
    // The bytes of the whole text, or no value when a character has no byte
    // of its own (nothing is ever replaced by a stand-in such as "?").
    static std::optional<QByteArray> encode(const QString& text);

    // The text of any bytes: every byte value has a character.
    static QString decode(const QByteArray& bytes);
};

} // namespace vornik::text
