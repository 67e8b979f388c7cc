#include "app/ShortcutsDialog.h"

#include <algorithm>
#include <QAction>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vornik::app {

namespace {

// A menu text as shown: the mnemonics' '&' gone, a doubled one kept once.
QString shownText(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    // "Save && &Quit" comes out as "Save & Quit". A lone '&' at the very end is dropped; the
    // length check keeps the look-ahead inside the string.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != u'&') {
            shown += text.at(i);
        } else if (i + 1 < text.size() && text.at(i + 1) == u'&') {
            shown += u'&';
            ++i;
        }
    }
    return shown;
}

QString keysText(const QList<QKeySequence>& sequences)
{
    QStringList keys;
    for (const QKeySequence& sequence : sequences) {
        if (!sequence.isEmpty() && isOnUsualKeyboard(sequence))
            keys << sequence.toString(QKeySequence::NativeText);
    }
    return keys.join(QStringLiteral(", "));
}

void collectMenu(const QMenu* menu, const QString& path, QList<ShortcutEntry>& entries)
{
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator())
            continue;
        const QString command = path + QStringLiteral(" › ") + shownText(action->text());
        // An item that opens a submenu gets no row itself: its text only lengthens the path of the
        // items below it.
        if (const QMenu* submenu = action->menu()) {
            collectMenu(submenu, command, entries);
            continue;
        }
        if (const QString keys = keysText(action->shortcuts()); !keys.isEmpty())
            entries.append({command, keys});
    }
}

} // namespace

bool isOnUsualKeyboard(const QKeySequence& sequence)
{
    for (int i = 0; i < sequence.count(); ++i) {
        const Qt::Key key = sequence[i].key();
        // Letters, digits and signs, then the keys from Escape to F12
        // (Tab, Return, Insert, Delete, the arrows, Home, Page Up...). The
        // rest are F13 to F35 and the named keys of some keyboards (Copy,
        // Paste, Undo), which X11's standard shortcuts add as a second way.
        if (key > Qt::Key_F12)
            return false;
    }
    return true;
}

QList<ShortcutEntry> shortcutsOf(const QMainWindow* window)
{
    QList<ShortcutEntry> entries;
    for (const QAction* top : window->menuBar()->actions()) {
        if (const QMenu* menu = top->menu())
            collectMenu(menu, shownText(menu->title()), entries);
    }
    // The search goes through all descendants, so shortcuts that belong to nested widgets are
    // found too.
    for (const QShortcut* shortcut : window->findChildren<QShortcut*>()) {
        if (shortcut->whatsThis().isEmpty())
            continue;
        const QString keys = keysText(shortcut->keys());
        // The iterator is used before anything is appended, since appending could invalidate it.
        const auto known =
            std::find_if(entries.begin(), entries.end(), [&](const ShortcutEntry& e) {
                return e.command == shortcut->whatsThis();
            });
        // One row for a command that several keys give (Return and Enter).
        if (known != entries.end())
            known->keys += QStringLiteral(", ") + keys;
        else if (!keys.isEmpty())
            entries.append({shortcut->whatsThis(), keys});
    }
    return entries;
}

ShortcutsDialog::ShortcutsDialog(const QMainWindow* window, QWidget* parent)
    : QDialog(parent), m_table(new QTableWidget(this))
{
    setObjectName(QStringLiteral("shortcutsDialog"));
    setWindowTitle(tr("Keyboard Shortcuts"));

    const QList<ShortcutEntry> entries = shortcutsOf(window);
    m_table->setObjectName(QStringLiteral("shortcutsTable"));
    m_table->setAccessibleName(tr("Keyboard shortcuts"));
    m_table->setColumnCount(2);
    m_table->setHorizontalHeaderLabels({tr("Command"), tr("Keys")});
    m_table->setRowCount(static_cast<int>(entries.size()));
    for (int row = 0; row < entries.size(); ++row) {
        m_table->setItem(row, 0, new QTableWidgetItem(entries.at(row).command));
        m_table->setItem(row, 1, new QTableWidgetItem(entries.at(row).keys));
    }
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    // Both columns as wide as their longest entry, never cut; the keys'
    // column takes what is left over.
    m_table->setWordWrap(false);
    m_table->setTextElideMode(Qt::ElideNone);
    QHeaderView* header = m_table->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setStretchLastSection(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    layout->addWidget(buttons);
    // Measured before the dialog is shown, while the table measures every
    // row rather than those in view.
    fitToTable();
}

void ShortcutsDialog::fitToTable()
{
    // As wide as both columns and the vertical scroll bar need, and as high
    // as the rows, within the screen.
    QHeaderView* header = m_table->horizontalHeader();
    // The stretched last column would give the width it has, not the one
    // its keys need.
    header->setStretchLastSection(false);
    m_table->resizeColumnsToContents();
    int columns = 0;
    for (int column = 0; column < m_table->columnCount(); ++column)
        columns += header->sectionSize(column);
    header->setStretchLastSection(true);
    const int frame = 2 * m_table->frameWidth();
    const int tableWidth =
        columns + frame + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_table);
    int rows = header->height();
    for (int row = 0; row < m_table->rowCount(); ++row)
        rows += m_table->verticalHeader()->sectionSize(row);
    const QMargins margins = layout()->contentsMargins();
    QSize wanted(tableWidth + margins.left() + margins.right(),
                 rows + frame + margins.top() + margins.bottom() + layout()->spacing() +
                     findChild<QDialogButtonBox*>()->sizeHint().height());
    if (const QScreen* shownOn = screen())
        wanted = wanted.boundedTo(shownOn->availableGeometry().size() * 9 / 10);
    m_table->setMinimumWidth(std::min(tableWidth, wanted.width()));
    resize(wanted);
}

} // namespace vornik::app
