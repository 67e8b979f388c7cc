#pragma once

#include <QObject>
#include <QPointer>

class QKeyEvent;
class QWidget;

namespace vornik::app {

// Lets the window's menu commands keep their shortcuts in every field.
//
// Before a shortcut fires, Qt asks the widget with the focus whether it
// wants the key itself (QEvent::ShortcutOverride). Line edits, spin boxes and
// text views claim many Ctrl keys on X11: Ctrl+E moves to the end of the
// line, Ctrl+D deletes a character, Ctrl+K cuts to the end of the line. A
// menu command on such a key would then never start from a field. This filter
// answers the question for the widgets of one window: a key that an enabled
// command of that window is bound to goes to the command, except the editing
// keys a field needs (undo, redo, cut, copy, paste, select all), which the
// Edit menu offers under the same keys anyway, and keys typed without Ctrl,
// Alt or Meta.
class MenuShortcutPriority : public QObject
{
    Q_OBJECT

public:
    // Watches the key events of every widget of window's; installed on the
    // application, since the focus may move to widgets made later.
    explicit MenuShortcutPriority(QWidget* window, QObject* parent = nullptr);

    // Whether the command key pressed in a widget of the window belongs to
    // one of the window's menu commands rather than to the widget.
    [[nodiscard]] bool belongsToCommand(const QKeyEvent& key) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_window;
};

} // namespace vornik::app
