#pragma once

#include "sequence/MathematicalOperation.h"

#include <QAbstractTableModel>

namespace vornik::sequence {

// Shows a sequence list as a read-only table: the symbol column (named
// "Operation") and the value column, one row per entry, each row drawn in
// the colour of its symbol. The list itself belongs to whoever made the
// model; after changing it, call reload().
class MathematicalOperationTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        OperationColumn = 0,
        ValueColumn = 1
    };

    explicit MathematicalOperationTableModel(const NumericalSequence* list,
                                             QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Tells the views that the list may have changed as a whole.
    void reload();

private:
    const NumericalSequence* m_list;
};

} // namespace vornik::sequence
