#pragma once

#include <chrono>
#include <functional>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QAction;
class QDialog;
class QStatusBar;
class QWidget;

namespace vornik::panels {

// What a live run of the cipher program means for the window, in one place.
// One session serves the whole window, and every command that starts a run
// (a panel's perform, the file commands, a dropped file, the file strip)
// begins it first; while it runs, every other begin() is refused.
//
// While a run lives: the busy cursor, a line in the status bar, the
// controls and commands that could start another run held (disabled), and
// whatever follows runningChanged() (the drop target, the file strip)
// holding too. A run that lasts longer than the caller's delay shows the
// caller's window-modal dialog, whose stop request cancels the run. end()
// gives everything back as it was, the keyboard focus included, and says
// in the status bar how the run ended.
//
// The session waits for nothing: the caller's job reports its end by a
// signal, and the caller calls end() then.
class RunSession : public QObject
{
    Q_OBJECT

public:
    // window: where a held control's focus goes back to; statusBar: where
    // the run's lines go (either may be null).
    explicit RunSession(QWidget* window, QStatusBar* statusBar, QObject* parent = nullptr);
    ~RunSession() override;

    // Held during every run, whatever starts it.
    void holdDuringEveryRun(QWidget* control);
    void holdDuringEveryRun(QAction* command);

    bool isRunning() const { return m_running; }

    // Begins a run unless one lives already: the cursor, the status line and
    // the controls held, these alsoHeld as well. Says whether it began.
    [[nodiscard]] bool begin(const QString& statusLine, const QList<QWidget*>& alsoHeld = {});

    // The run's dialog, shown (window-modal, with open()) once the run has
    // lasted the delay; owned by the session from now on and deleted at the
    // end, or at once when no run lives. A dialog with a stopRequested()
    // signal has it connected to cancel(). A second dialog replaces the first.
    void setDelayedDialog(QDialog* dialog, std::chrono::milliseconds delay);
    // The run's dialog once it is shown, else null.
    QDialog* shownDialog() const;

    // What cancel() does for the live run (stops its job).
    void setCancel(std::function<void()> cancel);
    // Whether cancel() has been called for the live run.
    bool isCancelling() const { return m_cancelling; }

    // While the run waits for the user (an open panel, a question), the
    // ordinary cursor; the busy cursor again once it works on.
    void setWaitingForUser(bool waiting);

    // A line in the status bar while the run lives ("3 of 12 files…"), or
    // between runs (why a perform was refused).
    void showStatus(const QString& line);

    // Ends the run: the dialog goes, controls, commands and the focus come
    // back, the cursor is restored, and statusLine (unless empty) stays in
    // the status bar. Does nothing while no run lives.
    void end(const QString& statusLine);

public slots:
    // Asks the live run to stop, once; its end still comes through end().
    void cancel();

signals:
    void runningChanged(bool running);
    // After end() has given everything back.
    void ended();

private:
    void showDialog();
    void releaseControls();
    void restoreFocus();
    void showBusyCursor(bool shown);

    QPointer<QWidget> m_window;
    QPointer<QStatusBar> m_statusBar;
    QList<QPointer<QWidget>> m_everyRunControls;
    QList<QPointer<QAction>> m_everyRunCommands;

    // The live run.
    bool m_running = false;
    bool m_cancelling = false;
    bool m_focusWasHeld = false;
    bool m_busyCursorShown = false;
    QList<QPointer<QWidget>> m_heldControls;
    QList<QPointer<QAction>> m_heldCommands;
    QPointer<QWidget> m_focus;
    QPointer<QDialog> m_dialog;
    QTimer m_dialogTimer;
    std::function<void()> m_cancel;
};

} // namespace vornik::panels
