/*
 * Builds the Edit menu and points its standard commands at whichever of two text views has the
 * focus. followFocus() keeps that view in m_target, null while the focus is elsewhere, and moves
 * the signal connections along with it. The commands call straight into m_target and depend on
 * updateActions() and updatePaste() to disable them while it is null. Use Result as Source works
 * on the two views directly, whatever the focus.
 */
#include "app/EditMenu.h"

#include "panels/ViewText.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

namespace vornik::app {

namespace {

QAction* addCommand(QMenu* menu, const QString& objectName, const QString& text,
                    QKeySequence::StandardKey key)
{
    QAction* action = menu->addAction(text);
    action->setObjectName(objectName);
    // A standard key can stand for several key sequences on one platform; setShortcuts() binds
    // them all, where setShortcut() would take a single one.
    action->setShortcuts(key);
    return action;
}

} // namespace

EditMenu::EditMenu(QMenuBar* menuBar, QPlainTextEdit* sourceTextView,
                   QPlainTextEdit* destinationTextView, QObject* parent)
    : QObject(parent), m_menu(menuBar->addMenu(tr("&Edit"))), m_source(sourceTextView),
      m_destination(destinationTextView)
{
    m_menu->setObjectName(QStringLiteral("editMenu"));
    m_undo = addCommand(m_menu, QStringLiteral("undoMenuItem"), tr("&Undo"), QKeySequence::Undo);
    m_redo = addCommand(m_menu, QStringLiteral("redoMenuItem"), tr("&Redo"), QKeySequence::Redo);
    m_menu->addSeparator();
    m_cut = addCommand(m_menu, QStringLiteral("cutMenuItem"), tr("Cu&t"), QKeySequence::Cut);
    m_copy = addCommand(m_menu, QStringLiteral("copyMenuItem"), tr("&Copy"), QKeySequence::Copy);
    m_paste =
        addCommand(m_menu, QStringLiteral("pasteMenuItem"), tr("&Paste"), QKeySequence::Paste);
    m_selectAll = addCommand(m_menu, QStringLiteral("selectAllMenuItem"), tr("Select &All"),
                             QKeySequence::SelectAll);
    m_menu->addSeparator();
    m_useResultAsSource = m_menu->addAction(tr("U&se Result as Source"));
    m_useResultAsSource->setObjectName(QStringLiteral("useResultAsSourceMenuItem"));
    // R for result; no field takes Ctrl+R for itself.
    m_useResultAsSource->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    m_useResultAsSource->setStatusTip(
        tr("Puts the destination text into the source text view, to work on it further"));

    connect(m_undo, &QAction::triggered, this, [this] { m_target->undo(); });
    connect(m_redo, &QAction::triggered, this, [this] { m_target->redo(); });
    connect(m_cut, &QAction::triggered, this, [this] { m_target->cut(); });
    connect(m_copy, &QAction::triggered, this, [this] { m_target->copy(); });
    connect(m_paste, &QAction::triggered, this, [this] { m_target->paste(); });
    connect(m_selectAll, &QAction::triggered, this, [this] { m_target->selectAll(); });
    connect(m_useResultAsSource, &QAction::triggered, this, &EditMenu::useResultAsSource);

    connect(qApp, &QApplication::focusChanged, this, &EditMenu::followFocus);
    // Asking the clipboard may mean asking another program: done when the
    // clipboard or the focus changes, not at every keystroke.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &EditMenu::updatePaste);
    connect(m_menu, &QMenu::aboutToShow, this, &EditMenu::updatePaste);
    // Kept apart from m_targetConnections, which followFocus() drops: Use Result as Source depends
    // on the destination text even while that view lacks the focus.
    connect(m_destination, &QPlainTextEdit::textChanged, this, &EditMenu::updateActions);
    // Gives the actions their first state, so it has to come after all of them have been made.
    followFocus();
}

void EditMenu::followFocus()
{
    // The menu bar and its menus take no focus, so the view keeps it while
    // the menu is open.
    QWidget* focus = QApplication::focusWidget();
    QPlainTextEdit* view = nullptr;
    if (focus == m_source || focus == m_destination)
        view = static_cast<QPlainTextEdit*>(focus);
    if (view != m_target) {
        // Otherwise the view that lost the focus would go on calling updateActions(), and one
        // focused twice would be connected twice.
        for (const QMetaObject::Connection& connection : std::as_const(m_targetConnections))
            disconnect(connection);
        m_targetConnections.clear();
        m_target = view;
        if (view) {
            // These three signals share the signature void(bool), so one list can hold them;
            // textChanged carries no argument and is connected separately. The bool is dropped, as
            // updateActions() reads the state anew.
            for (auto signal : {&QPlainTextEdit::undoAvailable, &QPlainTextEdit::redoAvailable,
                                &QPlainTextEdit::copyAvailable})
                m_targetConnections << connect(view, signal, this, &EditMenu::updateActions);
            m_targetConnections << connect(view, &QPlainTextEdit::textChanged, this,
                                           &EditMenu::updateActions);
        }
    }
    updatePaste();
    updateActions();
}

void EditMenu::updatePaste()
{
    QPlainTextEdit* view = m_target;
    // canPaste() comes last, so the clipboard is consulted only for an enabled view that accepts
    // text.
    m_paste->setEnabled(view && view->isEnabled() && !view->isReadOnly() && view->canPaste());
}

void EditMenu::updateActions()
{
    QPlainTextEdit* view = m_target;
    // Copy and Select All do not need an editable view: a read-only one with a selection gets
    // those two, while Undo, Redo and Cut stay disabled.
    const bool editable = view && view->isEnabled() && !view->isReadOnly();
    const bool selection = view && view->textCursor().hasSelection();
    m_undo->setEnabled(editable && view->document()->isUndoAvailable());
    m_redo->setEnabled(editable && view->document()->isRedoAvailable());
    m_cut->setEnabled(editable && selection);
    m_copy->setEnabled(selection);
    m_selectAll->setEnabled(view && !view->document()->isEmpty());
    m_useResultAsSource->setEnabled(!m_destination->document()->isEmpty() &&
                                    !m_source->isReadOnly());
}

void EditMenu::useResultAsSource()
{
    const QString result = panels::plainTextOf(m_destination);
    // The action is disabled for an empty destination, but this method is public and can be called
    // directly; an empty result then leaves the source text alone and emits nothing.
    if (result.isEmpty())
        return;
    panels::replaceWholeText(m_source, result);
    // In the active window this focus change reaches followFocus(), which makes the source view
    // the target, so that Undo applies to the text just replaced.
    m_source->setFocus(Qt::OtherFocusReason);
    emit resultUsedAsSource(result);
}

} // namespace vornik::app
