#pragma once

#include <cstdint>
#include <optional>
#include <QColor>
#include <QString>
#include <QStringView>
#include <span>

namespace vornik::sequence {

// One step of the evaluation: the new running value, or why there is none.
struct StepResult
{
    enum class Failure
    {
        None,
        DivisionByZero,   // the divisor is 0
        QuotientOverflow, // -2147483648 divided by -1
    };

    std::int32_t value = 0;
    Failure failure = Failure::None;
};

// One of the arithmetic operations a sequence entry can hold: the title of
// its item in the panel's pop-up, the symbol the entry stores, the colour
// the table shows it in, and what it does to the running value.
struct OperationKind
{
    QStringView title;
    QStringView symbol;
    struct
    {
        float red, green, blue;
    } colour;
    StepResult (*step)(std::int32_t runningValue, std::int32_t operand);

    QColor color() const { return QColor::fromRgbF(colour.red, colour.green, colour.blue); }
};

// The four operations in the order of the panel's pop-up. A new operation is
// one row of this table (in OperationSymbols.cpp) and one item of the pop-up
// in resources/VNByNumericalSequenceBox.ui.
std::span<const OperationKind> operationKinds();

// The operation whose symbol is exactly this text; every other text (a
// symbol read from a file, a blank before a plus sign) divides.
const OperationKind& operationForSymbol(QStringView symbol);

// The symbol an operation pop-up title stands for: "Add by" "+",
// "Subtract by" "-", "Multiply by" "*", "Divide by" "/". Titles are compared
// exactly (case counts, nothing trimmed); any other title gives none.
std::optional<QString> symbolForTitle(QStringView title);

// The text colour of an entry in the table: "+" blue, "-" red, "*" green,
// and orange for "/" and every other text, since those all divide.
QColor colorForSymbol(QStringView symbol);

} // namespace vornik::sequence
