#include "app/MenuShortcutPriority.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QWidget>

namespace vornik::app {

namespace {

// The editing keys that stay with a field even where a command shares them.
bool isEditingKey(const QKeyEvent& key)
{
    for (const QKeySequence::StandardKey editing :
         {QKeySequence::Undo, QKeySequence::Redo, QKeySequence::Cut, QKeySequence::Copy,
          QKeySequence::Paste, QKeySequence::SelectAll}) {
        if (key.matches(editing))
            return true;
    }
    return false;
}

} // namespace

MenuShortcutPriority::MenuShortcutPriority(QWidget* window, QObject* parent)
    : QObject(parent), m_window(window)
{
    qApp->installEventFilter(this);
}

bool MenuShortcutPriority::belongsToCommand(const QKeyEvent& key) const
{
    constexpr Qt::KeyboardModifiers commandModifiers =
        Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if (!m_window || !(key.modifiers() & commandModifiers) || isEditingKey(key))
        return false;
    // The modifiers as a shortcut names them: a key of the number pad is the
    // same key for a command.
    const QKeySequence pressed(
        QKeyCombination(key.modifiers() & ~Qt::KeypadModifier, Qt::Key(key.key())));
    const auto actions = m_window->findChildren<QAction*>();
    for (const QAction* action : actions) {
        if (!action->isEnabled() || !action->isVisible() ||
            action->shortcutContext() == Qt::WidgetShortcut)
            continue;
        for (const QKeySequence& keys : action->shortcuts()) {
            if (keys.matches(pressed) == QKeySequence::ExactMatch)
                return true;
        }
    }
    return false;
}

bool MenuShortcutPriority::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride || !watched->isWidgetType() || !m_window)
        return false;
    if (static_cast<QWidget*>(watched)->window() != m_window)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (!belongsToCommand(*key))
        return false;
    // Not overridden: the shortcut goes on to the command.
    key->ignore();
    return true;
}

} // namespace vornik::app
