#pragma once

#include "sequence/MathematicalOperation.h"
#include "sequence/SequenceFileFailure.h"

#include <optional>
#include <QByteArray>
#include <QString>

namespace vornik::sequence {

// The bytes of a sequence file, or why the sequence has none (the failure's
// path is left empty for the caller to fill in).
struct SequenceDocument
{
    std::optional<QByteArray> bytes;
    std::optional<SequenceFileFailure> failure; // set exactly when bytes is not
};

// The reverse-DNS identifier of the application, as the build fixed it.
QString bundleIdentifier();

// The XML sequence file: a declaration line, then the root "Vornik" with the
// metadata constants, the starting-number text and one item element per
// entry ("Item00".."Item09", then "Item10", "Item11", ...), all on one line
// with no line feed at the end.
//
// The document is ASCII. In texts, "&", "<" and ">" are written as entity
// references and every character outside printable ASCII (line ends, tabs,
// anything beyond 0x7E) as a numeric character reference; a text made only
// of blanks has its blanks written as references too, since a reader drops
// white space between elements. Texts of printable ASCII without those three
// characters therefore appear byte for byte, and every text reads back
// unchanged. A control character that XML cannot carry at all (U+0000 to
// U+001F other than tab, line feed and carriage return, a lone surrogate,
// U+FFFE, U+FFFF) gives no document.
SequenceDocument xmlSequenceDocument(const QString& startingNumberText,
                                     const NumericalSequence& list);

// The plain-text sequence file in Mac OS Roman: the starting-number text on
// the first line, then "symbol value" for every entry, each line ended by a
// line feed. A character without a Mac OS Roman byte gives no document.
SequenceDocument plainTextSequenceDocument(const QString& startingNumberText,
                                           const NumericalSequence& list);

// "Item00".."Item09", then "Item10", "Item11", ...: the element name of the
// entry with a zero-based index.
QString itemElementName(qsizetype index);

} // namespace vornik::sequence
