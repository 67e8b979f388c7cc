#include "text/CodePoints.h"

#include <QChar>

namespace vornik::text {

qsizetype characterLength(QStringView text, qsizetype at)
{
    // The bound comes first: a high surrogate ending the text counts as one unit.
    const bool pair =
        at + 1 < text.size() && text[at].isHighSurrogate() && text[at + 1].isLowSurrogate();
    return pair ? 2 : 1;
}

char32_t codePointAt(QStringView text, qsizetype at)
{
    if (characterLength(text, at) == 2)
        return QChar::surrogateToUcs4(text[at], text[at + 1]);
    return text[at].unicode();
}

qsizetype characterCount(QStringView text)
{
    // Every code unit but the second of a surrogate pair: one pass without a
    // call per character (a run's outcome counts a text of mebibytes).
    qsizetype count = text.size();
    for (qsizetype at = 0; at + 1 < text.size(); ++at) {
        if (text[at].isHighSurrogate() && text[at + 1].isLowSurrogate()) {
            --count;
            ++at;
        }
    }
    return count;
}

QString codePointLabel(QStringView character)
{
    // Empty text is labelled "U+0000".
    const uint codePoint = character.isEmpty() ? 0 : uint(codePointAt(character, 0));
    return QStringLiteral("U+%1").arg(codePoint, 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace vornik::text
