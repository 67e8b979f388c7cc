/*
 * Takes the window through one run: begin() notes the focus, disables what is enabled and
 * announces the run, and end() undoes this in a fixed order before it announces the end. In
 * between, a single-shot timer opens the caller's dialog, and the cancel function may arrive
 * before or after the request to cancel. Widgets, commands and the dialog are held as QPointers,
 * so one deleted during the run is passed over.
 */
#include "panels/RunSession.h"

#include <algorithm>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMetaMethod>
#include <QStatusBar>
#include <QWidget>

namespace vornik::panels {

RunSession::RunSession(QWidget* window, QStatusBar* statusBar, QObject* parent)
    : QObject(parent), m_window(window), m_statusBar(statusBar)
{
    m_dialogTimer.setSingleShot(true);
    connect(&m_dialogTimer, &QTimer::timeout, this, &RunSession::showDialog);
}

RunSession::~RunSession()
{
    // A session that goes with a run live gives the application its cursor
    // back; the controls go with the window.
    showBusyCursor(false);
    delete m_dialog.data();
}

void RunSession::holdDuringEveryRun(QWidget* control)
{
    m_everyRunControls.append(control);
}

void RunSession::holdDuringEveryRun(QAction* command)
{
    m_everyRunCommands.append(command);
}

bool RunSession::begin(const QString& statusLine, const QList<QWidget*>& alsoHeld)
{
    if (m_running)
        return false;
    m_running = true;
    m_cancelling = false;
    m_cancel = nullptr;
    // Read before the controls are disabled, because Qt takes the focus away from a widget that is
    // disabled.
    m_focus = QApplication::focusWidget();
    // A window that is not active keeps its focus widget for when it is.
    if (!m_focus && m_window)
        m_focus = m_window->focusWidget();

    // A copy, so that alsoHeld is held for this run alone and the list for every run does not
    // grow.
    QList<QPointer<QWidget>> controls = m_everyRunControls;
    for (QWidget* control : alsoHeld)
        controls.append(control);
    // Each held control gets back the state it had, so only those enabled
    // now are held.
    for (const QPointer<QWidget>& control : std::as_const(controls)) {
        // A child listed after its held parent already counts as disabled here, so it is skipped
        // and comes back with the parent.
        if (control && control->isEnabled() && !m_heldControls.contains(control)) {
            m_heldControls.append(control);
            control->setEnabled(false);
        }
    }
    for (const QPointer<QAction>& command : std::as_const(m_everyRunCommands)) {
        if (command && command->isEnabled()) {
            m_heldCommands.append(command);
            command->setEnabled(false);
        }
    }
    // Disabling a parent disables its children, so a focused field inside a held panel counts as
    // held too.
    m_focusWasHeld =
        m_focus && std::any_of(m_heldControls.cbegin(), m_heldControls.cend(),
                               [this](const QPointer<QWidget>& held) {
                                   return held == m_focus || (held && held->isAncestorOf(m_focus));
                               });

    showBusyCursor(true);
    showStatus(statusLine);
    emit runningChanged(true);
    return true;
}

void RunSession::setDelayedDialog(QDialog* dialog, std::chrono::milliseconds delay)
{
    delete m_dialog.data();
    m_dialog = dialog;
    if (!dialog)
        return;
    if (!m_running) {
        delete dialog;
        return;
    }
    const int stopRequested = dialog->metaObject()->indexOfSignal("stopRequested()");
    if (stopRequested >= 0)
        connect(dialog, dialog->metaObject()->method(stopRequested), this,
                metaObject()->method(metaObject()->indexOfMethod("cancel()")));
    // The delay counts from this call, not from begin(), and a replacing dialog starts it afresh.
    m_dialogTimer.start(delay);
}

QDialog* RunSession::shownDialog() const
{
    return m_dialog && m_dialog->isVisible() ? m_dialog.data() : nullptr;
}

void RunSession::showDialog()
{
    // The timer can outlast its dialog: setDelayedDialog(nullptr) deletes the dialog but leaves
    // the timer running.
    if (!m_running || !m_dialog)
        return;
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->open();
}

void RunSession::setCancel(std::function<void()> cancel)
{
    m_cancel = std::move(cancel);
    // A cancel asked for before the job could take it is passed on now.
    if (m_cancelling && m_cancel)
        m_cancel();
}

void RunSession::cancel()
{
    if (!m_running || m_cancelling)
        return;
    // Set even when there is no cancel function yet: setCancel() reads it and calls the function
    // as soon as it arrives.
    m_cancelling = true;
    if (m_cancel)
        m_cancel();
}

void RunSession::setWaitingForUser(bool waiting)
{
    if (m_running)
        showBusyCursor(!waiting);
}

void RunSession::showBusyCursor(bool shown)
{
    // Qt stacks override cursors, so each set needs exactly one restore; a repeated request must
    // not push or pop a second time.
    if (shown == m_busyCursorShown)
        return;
    m_busyCursorShown = shown;
    if (shown)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
}

void RunSession::showStatus(const QString& line)
{
    if (m_statusBar && !line.isEmpty())
        m_statusBar->showMessage(line);
}

void RunSession::end(const QString& statusLine)
{
    if (!m_running)
        return;
    m_dialogTimer.stop();
    // Asked before the delete, which clears m_dialog.
    const bool dialogWasShown = m_dialog && m_dialog->isVisible();
    delete m_dialog.data();
    m_cancel = nullptr;
    // Before restoreFocus(), which passes over a widget that is still disabled.
    releaseControls();
    showBusyCursor(false);
    if (m_focusWasHeld || dialogWasShown)
        restoreFocus();
    m_focus = nullptr;
    // Cleared before the signals, so that a slot on either of them can begin() the next run.
    m_running = false;
    m_cancelling = false;
    showStatus(statusLine);
    emit runningChanged(false);
    emit ended();
}

void RunSession::releaseControls()
{
    for (const QPointer<QWidget>& control : std::as_const(m_heldControls)) {
        if (control)
            control->setEnabled(true);
    }
    for (const QPointer<QAction>& command : std::as_const(m_heldCommands)) {
        if (command)
            command->setEnabled(true);
    }
    m_heldControls.clear();
    m_heldCommands.clear();
}

void RunSession::restoreFocus()
{
    // Not past a sheet or dialog that has come up meanwhile.
    if (m_focus && m_focus->isEnabled() && m_focus->isVisible() &&
        !QApplication::activeModalWidget())
        m_focus->setFocus(Qt::OtherFocusReason);
}

} // namespace vornik::panels
