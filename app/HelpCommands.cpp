/*
 * Puts two actions at the top of the Help menu and opens a window for each. The help window is
 * made at the first request and kept for later ones, while the shortcuts dialog is replaced at
 * each request. Both are held in QPointers, which turn null when the window is destroyed.
 */
#include "app/HelpCommands.h"

#include "app/HelpWindow.h"
#include "app/ShortcutsDialog.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>

namespace vornik::app {

namespace {

void bringUp(QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

HelpCommands::HelpCommands(QMenu* helpMenu, QMainWindow* window, QObject* parent)
    : QObject(parent), m_window(window)
{
    m_help = new QAction(tr("Vornik &Help"), this);
    m_help->setObjectName(QStringLiteral("vornikHelpMenuItem"));
    m_help->setShortcuts(QKeySequence::HelpContents);
    // F1 works wherever the focus is in the window, a field's included.
    m_help->setShortcutContext(Qt::WindowShortcut);
    m_shortcuts = new QAction(tr("&Keyboard Shortcuts"), this);
    m_shortcuts->setObjectName(QStringLiteral("keyboardShortcutsMenuItem"));
    // Null for an empty menu: insertActions() then appends, and no separator is needed.
    QAction* first = helpMenu->actions().value(0);
    helpMenu->insertActions(first, {m_help, m_shortcuts});
    if (first)
        helpMenu->insertSeparator(first);
    connect(m_help, &QAction::triggered, this, &HelpCommands::showHelp);
    connect(m_shortcuts, &QAction::triggered, this, &HelpCommands::showShortcuts);
}

void HelpCommands::showHelp()
{
    // Closing the help window only hides it, so a later request shows the same one again.
    if (!m_helpWindow)
        m_helpWindow = new HelpWindow(m_window);
    bringUp(m_helpWindow);
}

void HelpCommands::showShortcuts()
{
    // Made anew each time, so that it lists the shortcuts as they are now.
    delete m_shortcutsDialog.data();
    m_shortcutsDialog = new ShortcutsDialog(m_window, m_window);
    m_shortcutsDialog->setAttribute(Qt::WA_DeleteOnClose);
    m_shortcutsDialog->setWindowModality(Qt::WindowModal);
    m_shortcutsDialog->open();
}

} // namespace vornik::app
