#pragma once

#include "sequence/MathematicalOperation.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>

namespace vornik::sequence {

// The sequence list and its table: owns the entries in their order and shows
// them read-only, the symbol column (named "Operation") and the value column,
// one row per entry, each row drawn in the colour of its symbol, made
// readable on the table's base colour (setBaseColour), muted while the
// table is disabled (setMutedTowards). A screen reader reads an operation by
// its name ("Add by", from setOperationNames), not by its bare symbol, so
// that a row reads "Add by 5". Every change
// of the list goes through append(), removeAt() or replaceAll(), which tell
// the views exactly what changed.
class MathematicalOperationTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        OperationColumn = 0,
        ValueColumn = 1
    };

    explicit MathematicalOperationTableModel(QObject* parent = nullptr);

    const NumericalSequence& list() const { return m_list; }

    void append(const MathematicalOperation& entry);
    // Does nothing for a row outside the list.
    void removeAt(int row);
    void replaceAll(const NumericalSequence& list);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The colour the rows are drawn on; the row colours keep their hues and
    // get a lightness that reads on it.
    void setBaseColour(const QColor& base);
    QColor baseColour() const { return m_base; }
    // While valid, the row colours are drawn muted: moved most of the way
    // towards this colour (a disabled table's text colour), their hues
    // still told apart. An invalid colour draws them in full.
    void setMutedTowards(const QColor& colour);
    // The names of the operations, in the user's language, by their symbols;
    // a symbol without a name (one read from a file) reads as it is.
    void setOperationNames(const QHash<QString, QString>& nameForSymbol);

private:
    void rowColoursChanged();

    NumericalSequence m_list;
    QColor m_base = Qt::white;
    QColor m_mutedTowards;
    QHash<QString, QString> m_operationNames;
};

} // namespace vornik::sequence
