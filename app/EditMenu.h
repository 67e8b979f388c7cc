#pragma once

#include <QList>
#include <QObject>
#include <QPlainTextEdit>
#include <QPointer>

class QAction;
class QMenu;
class QMenuBar;

namespace vornik::app {

// The Edit menu: Undo, Redo, Cut, Copy, Paste and Select All for whichever
// of the window's text views has the keyboard focus (disabled while neither
// has), with the standard shortcuts, and "Use Result as Source", which puts
// the destination text into the source view so that a result can be worked
// on at once (an encrypted text decrypted, say), with Ctrl+R. That
// replacement is one step that Undo takes back.
class EditMenu : public QObject
{
    Q_OBJECT

public:
    // Adds the menu to the menu bar, after the menus already there.
    EditMenu(QMenuBar* menuBar, QPlainTextEdit* sourceTextView, QPlainTextEdit* destinationTextView,
             QObject* parent = nullptr);

    QMenu* menu() const { return m_menu; }
    QAction* useResultAsSourceAction() const { return m_useResultAsSource; }

    // Replaces the whole source text with the destination text.
    void useResultAsSource();

signals:
    // The destination text has become the source text.
    void resultUsedAsSource(const QString& text);

private:
    void followFocus();
    void updateActions();
    void updatePaste();
    QPlainTextEdit* target() const { return m_target; }

    QMenu* m_menu;
    QPlainTextEdit* m_source;
    QPlainTextEdit* m_destination;
    QPointer<QPlainTextEdit> m_target;
    QList<QMetaObject::Connection> m_targetConnections;
    QAction* m_undo;
    QAction* m_redo;
    QAction* m_cut;
    QAction* m_copy;
    QAction* m_paste;
    QAction* m_selectAll;
    QAction* m_useResultAsSource;
};

} // namespace vornik::app
