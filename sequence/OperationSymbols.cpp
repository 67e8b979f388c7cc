#include "sequence/OperationSymbols.h"

namespace vornik::sequence {

std::optional<QString> symbolForTitle(QStringView title)
{
    if (title == u"Add by")
        return QStringLiteral("+");
    if (title == u"Subtract by")
        return QStringLiteral("-");
    if (title == u"Multiply by")
        return QStringLiteral("*");
    if (title == u"Divide by")
        return QStringLiteral("/");
    return std::nullopt;
}

QColor colorForSymbol(QStringView symbol)
{
    if (symbol == u"+")
        return QColor::fromRgbF(0, 0, 1);
    if (symbol == u"-")
        return QColor::fromRgbF(1, 0, 0);
    if (symbol == u"*")
        return QColor::fromRgbF(0, 1, 0);
    return QColor::fromRgbF(1, 0.5, 0);
}

} // namespace vornik::sequence
