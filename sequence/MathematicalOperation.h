#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace vornik::sequence {

// The key names of an entry's two texts. The XML sequence file uses them as
// element names and the table uses the first as its symbol column's name.
inline constexpr QStringView operationKey = u"Operation";
inline constexpr QStringView valueKey = u"Value";

// One entry of a numerical sequence: an operation symbol and the operand as
// it was typed (or as a sequence file had it). Both stay texts; only the
// evaluation turns the value into a number.
struct MathematicalOperation
{
    QString operation; // "+", "-", "*", "/" when made in the panel; any text from a file
    QString value;     // never trimmed or converted

    friend bool operator==(const MathematicalOperation&, const MathematicalOperation&) = default;
};

// The entries in the order they are applied.
using NumericalSequence = QList<MathematicalOperation>;

// The panel lets the user insert entries only while fewer than this many are
// in the list; files may bring longer lists.
inline constexpr qsizetype maximumInsertedOperations = 10;

} // namespace vornik::sequence
