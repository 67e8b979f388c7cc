/*
 * Gathers a window's key bindings and lays them out in a two-column table. The menu bar is walked
 * first, recursively, then the QShortcut objects below the window; both halves turn keys into text
 * through keysText and fill one list, so a later shortcut can join a row already there. The dialog
 * reads that list once, in its constructor, so bindings changed afterwards show only in a newly
 * built dialog.
 */
#include "app/ShortcutsDialog.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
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

// An empty result means that no key is bound, which the callers test to leave a command out.
QString keysText(const QList<QKeySequence>& sequences)
{
    QStringList keys;
    for (const QKeySequence& sequence : sequences) {
        if (!sequence.isEmpty())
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
    // The rows must exist before the loop, because setItem ignores a cell outside the table.
    m_table->setRowCount(static_cast<int>(entries.size()));
    for (int row = 0; row < entries.size(); ++row) {
        m_table->setItem(row, 0, new QTableWidgetItem(entries.at(row).command));
        m_table->setItem(row, 1, new QTableWidgetItem(entries.at(row).keys));
    }
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button has the reject role, so it takes the same way out as Escape.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    layout->addWidget(buttons);
    resize(560, 520);
}

} // namespace vornik::app
