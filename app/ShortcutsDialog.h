#pragma once

#include <QDialog>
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

// Help > Keyboard Shortcuts: the list in a table. Escape and Close close it.
class ShortcutsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ShortcutsDialog(const QMainWindow* window, QWidget* parent = nullptr);

    QTableWidget* table() const { return m_table; }

private:
    QTableWidget* m_table;
};

} // namespace vornik::app
