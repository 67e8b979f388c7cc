#pragma once

#include <optional>
#include <QColor>
#include <QString>
#include <QStringView>

namespace vornik::sequence {

// The symbol an operation pop-up title stands for: "Add by" "+",
// "Subtract by" "-", "Multiply by" "*", "Divide by" "/". Titles are compared
// exactly (case counts, nothing trimmed); any other title gives none.
std::optional<QString> symbolForTitle(QStringView title);

// The text colour of an entry in the table: "+" blue, "-" red, "*" green,
// and orange for "/" and every other text, since those all divide.
QColor colorForSymbol(QStringView symbol);

} // namespace vornik::sequence
