#pragma once

#include <QDialog>
#include <QKeySequence>
#include <QList>
#include <QString>

class QMainWindow;
class QTableWidget;

namespace vornik::app {

// One command and the keys that give it, as a person reads them.
struct ShortcutEntry
{
    QString command; // "File › Encrypt File…"
    QString keys;    // "Ctrl+E", or several joined by ", "
};

// Every shortcut of the window, read from its actions and shortcuts
// themselves, so that the list can never disagree with them: the menus'
// items in menu order, then the window's other shortcuts that say what
// they do (their What's This text).
QList<ShortcutEntry> shortcutsOf(const QMainWindow* window);

// Whether a person can type the keys on a usual keyboard: no F13 to F35, no
// Copy, Paste or Undo key of their own. The list leaves the others out.
[[nodiscard]] bool isOnUsualKeyboard(const QKeySequence& sequence);

// Help > Keyboard Shortcuts: the list in a table. Escape and Close close it.
class ShortcutsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ShortcutsDialog(const QMainWindow* window, QWidget* parent = nullptr);

    QTableWidget* table() const { return m_table; }

private:
    void fitToTable();

    QTableWidget* m_table;
};

} // namespace vornik::app
