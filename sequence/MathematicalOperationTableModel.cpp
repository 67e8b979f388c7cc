#include "sequence/MathematicalOperationTableModel.h"

#include "sequence/OperationSymbols.h"
#include "sequence/ReadableColour.h"

#include <QBrush>

namespace vornik::sequence {

MathematicalOperationTableModel::MathematicalOperationTableModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void MathematicalOperationTableModel::append(const MathematicalOperation& entry)
{
    // The new row's index is the size before the append; the same number serves as first and last,
    // since the range is inclusive.
    const int row = int(m_list.size());
    beginInsertRows({}, row, row);
    m_list.append(entry);
    endInsertRows();
}

void MathematicalOperationTableModel::removeAt(int row)
{
    // Checked before beginRemoveRows(), because once that is called the views expect the row to
    // go.
    if (row < 0 || row >= m_list.size())
        return;
    beginRemoveRows({}, row, row);
    m_list.removeAt(row);
    endRemoveRows();
}

void MathematicalOperationTableModel::replaceAll(const NumericalSequence& list)
{
    // A reset makes the views drop their selection and saved indexes, so callers cannot count on a
    // selected row surviving this.
    beginResetModel();
    m_list = list;
    endResetModel();
}

int MathematicalOperationTableModel::rowCount(const QModelIndex& parent) const
{
    // In a flat table a cell has no children, so only the invalid root index has rows.
    return parent.isValid() ? 0 : int(m_list.size());
}

int MathematicalOperationTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant MathematicalOperationTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_list.size())
        return {};
    const MathematicalOperation& entry = m_list.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return index.column() == OperationColumn ? entry.operation : entry.value;
    case Qt::AccessibleTextRole:
        if (index.column() == ValueColumn)
            return entry.value;
        return m_operationNames.value(entry.operation, entry.operation);
    case Qt::ForegroundRole: {
        const QColor full = readableOn(colorForSymbol(entry.operation), m_base);
        if (!m_mutedTowards.isValid())
            return QBrush(full);
        // Two thirds of the way to the muted colour: the row reads as
        // disabled, like the table's other text, and keeps a hint of its hue.
        const auto mix = [](float from, float to) { return from + (to - from) * 2 / 3; };
        return QBrush(QColor::fromRgbF(mix(full.redF(), m_mutedTowards.redF()),
                                       mix(full.greenF(), m_mutedTowards.greenF()),
                                       mix(full.blueF(), m_mutedTowards.blueF())));
    }
    default:
        return {};
    }
}

void MathematicalOperationTableModel::setOperationNames(
    const QHash<QString, QString>& nameForSymbol)
{
    m_operationNames = nameForSymbol;
    if (!m_list.isEmpty())
        emit dataChanged(index(0, OperationColumn), index(int(m_list.size()) - 1, OperationColumn),
                         {Qt::AccessibleTextRole});
}

QVariant MathematicalOperationTableModel::headerData(int section, Qt::Orientation orientation,
                                                     int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The columns are known by the entry's keys; their headings are in the
    // user's language.
    return section == OperationColumn ? tr("Operation") : tr("Value");
}

Qt::ItemFlags MathematicalOperationTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Without ItemIsEditable the views open no editor, which keeps the table read-only.
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

void MathematicalOperationTableModel::setBaseColour(const QColor& base)
{
    if (base == m_base)
        return;
    m_base = base;
    rowColoursChanged();
}

void MathematicalOperationTableModel::setMutedTowards(const QColor& colour)
{
    if (colour == m_mutedTowards)
        return;
    m_mutedTowards = colour;
    rowColoursChanged();
}

void MathematicalOperationTableModel::rowColoursChanged()
{
    // An empty list has no cell to name as a corner of the changed range. Only the foreground role
    // is named, as the texts are the same.
    if (!m_list.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                         {Qt::ForegroundRole});
}

} // namespace vornik::sequence
