#pragma once

#include "cipher/PipelineResult.h"
#include "panels/PanelRules.h"

#include <functional>
#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QStatusBar;
class QWidget;

namespace vornik::panels {

// Shows a run of the cipher program in the window without a dialog: while it
// lasts, a busy cursor, the controls that could start another run held
// (disabled) and a line in the status bar ("Encrypting…"); afterwards the
// status bar says how it ended. The busy dialog with Cancel is the waiter's
// business and comes only for a long run.
class RunFeedback : public QObject
{
    Q_OBJECT

public:
    explicit RunFeedback(QStatusBar* statusBar, QObject* parent = nullptr);

    // Held during every run, whichever panel starts it.
    void holdDuringEveryRun(QWidget* control);
    void holdDuringEveryRun(QAction* command);

    // Runs call() with the feedback shown and the given controls held, and
    // reports the result. sourceText is the text the run works on.
    cipher::PipelineResult run(PanelOperation operation, const QList<QWidget*>& held,
                               const QString& sourceText,
                               const std::function<cipher::PipelineResult()>& call);

    // The status line for a finished run: "Encrypted 93 characters",
    // "Decryption failed: wrong password or damaged text", "Cancelled".
    static QString outcomeLine(PanelOperation operation, const cipher::PipelineResult& result,
                               const QString& sourceText);

private:
    QPointer<QStatusBar> m_statusBar;
    QList<QPointer<QWidget>> m_everyRunControls;
    QList<QPointer<QAction>> m_everyRunCommands;
};

} // namespace vornik::panels
