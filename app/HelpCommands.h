#pragma once

#include "app/HelpWindow.h"
#include "app/ShortcutsDialog.h"

#include <QObject>
#include <QPointer>

class QAction;
class QMainWindow;
class QMenu;

namespace vornik::app {

// Help > Vornik Help (F1, from anywhere in the window) and Help > Keyboard
// Shortcuts, at the top of the Help menu. Each opens its window once and
// brings it to the front when asked again.
class HelpCommands : public QObject
{
    Q_OBJECT

public:
    HelpCommands(QMenu* helpMenu, QMainWindow* window, QObject* parent = nullptr);

    QAction* helpAction() const { return m_help; }
    QAction* shortcutsAction() const { return m_shortcuts; }

    void showHelp();
    void showShortcuts();

    HelpWindow* helpWindow() const { return m_helpWindow; }
    ShortcutsDialog* shortcutsDialog() const { return m_shortcutsDialog; }

private:
    QMainWindow* m_window;
    QAction* m_help;
    QAction* m_shortcuts;
    QPointer<HelpWindow> m_helpWindow;
    QPointer<ShortcutsDialog> m_shortcutsDialog;
};

} // namespace vornik::app
