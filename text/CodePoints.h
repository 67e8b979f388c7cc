#pragma once

#include <QString>
#include <QStringView>

namespace vornik::text {

// A text as the characters a person sees: a surrogate pair is one character
// (one code point), and a lone surrogate stays a character of its own, never
// replaced by U+FFFD, so that whoever walks the text can refuse it.

// How many UTF-16 units the character at `at` takes: 2 for a surrogate pair,
// else 1.
qsizetype characterLength(QStringView text, qsizetype at);

// The code point of the character at `at`; a lone surrogate gives its own
// value.
char32_t codePointAt(QStringView text, qsizetype at);

// The number of characters of the text.
qsizetype characterCount(QStringView text);

// Calls visit(at, length) for each character of the text, in order, until
// visit returns false; returns where it stopped (text.size() when it never
// did).
template <typename Visit> qsizetype walkCharacters(QStringView text, Visit visit)
{
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype length = characterLength(text, at);
        if (!visit(at, length))
            return at;
        at += length;
    }
    return text.size();
}

// "U+00E9", "U+1F600", "U+D800": the code point of the text's first
// character, in at least four upper-case hexadecimal digits.
QString codePointLabel(QStringView character);

} // namespace vornik::text
