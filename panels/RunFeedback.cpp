#include "panels/RunFeedback.h"

#include "panels/BusyCursor.h"
#include "text/CodePoints.h"

#include <algorithm>
#include <QAction>
#include <QApplication>
#include <QLocale>
#include <QStatusBar>
#include <QWidget>

namespace vornik::panels {

namespace {

// What a failure was, in a few words after "Encryption failed: ".
QString failureSummary(cipher::CipherFailure failure)
{
    switch (failure) {
    case cipher::CipherFailure::WrongPasswordOrDamaged:
        return RunFeedback::tr("wrong password or damaged text");
    case cipher::CipherFailure::NotRecognised:
        return RunFeedback::tr("the text is not recognised as encrypted");
    case cipher::CipherFailure::ToolNotStartable:
        return RunFeedback::tr("the cipher program could not be started");
    case cipher::CipherFailure::BrokenCharacter:
        return RunFeedback::tr("the text holds a broken character");
    case cipher::CipherFailure::None:
    case cipher::CipherFailure::Cancelled:
    case cipher::CipherFailure::InputOutput:
    case cipher::CipherFailure::Refused:
    case cipher::CipherFailure::Crashed:
    case cipher::CipherFailure::Interrupted:
    case cipher::CipherFailure::NoResult:
    case cipher::CipherFailure::Other:
        break;
    }
    return RunFeedback::tr("the cipher program failed");
}

// Disables controls and commands for as long as it lives and gives each back
// the state it had; the keyboard focus, if holding took it, goes back too.
class HeldControls
{
public:
    HeldControls(const QList<QPointer<QWidget>>& controls, const QList<QPointer<QAction>>& commands)
        : m_focus(QApplication::focusWidget())
    {
        for (const QPointer<QWidget>& control : controls) {
            if (control && control->isEnabled()) {
                m_controls.append(control);
                control->setEnabled(false);
            }
        }
        for (const QPointer<QAction>& command : commands) {
            if (command && command->isEnabled()) {
                m_commands.append(command);
                command->setEnabled(false);
            }
        }
    }

    ~HeldControls()
    {
        for (const QPointer<QWidget>& control : std::as_const(m_controls)) {
            if (control)
                control->setEnabled(true);
        }
        for (const QPointer<QAction>& command : std::as_const(m_commands)) {
            if (command)
                command->setEnabled(true);
        }
        const bool focusWasHeld =
            m_focus && std::any_of(m_controls.begin(), m_controls.end(),
                                   [this](const QPointer<QWidget>& c) { return c == m_focus; });
        if (focusWasHeld && m_focus->isEnabled() && !QApplication::activeModalWidget())
            m_focus->setFocus(Qt::OtherFocusReason);
    }

    HeldControls(const HeldControls&) = delete;
    HeldControls& operator=(const HeldControls&) = delete;

private:
    QPointer<QWidget> m_focus;
    QList<QPointer<QWidget>> m_controls;
    QList<QPointer<QAction>> m_commands;
};

} // namespace

RunFeedback::RunFeedback(QStatusBar* statusBar, QObject* parent)
    : QObject(parent), m_statusBar(statusBar)
{
}

void RunFeedback::holdDuringEveryRun(QWidget* control)
{
    m_everyRunControls.append(control);
}

void RunFeedback::holdDuringEveryRun(QAction* command)
{
    m_everyRunCommands.append(command);
}

cipher::PipelineResult RunFeedback::run(PanelOperation operation, const QList<QWidget*>& held,
                                        const QString& sourceText,
                                        const std::function<cipher::PipelineResult()>& call)
{
    QList<QPointer<QWidget>> controls = m_everyRunControls;
    for (QWidget* control : held)
        controls.append(control);

    cipher::PipelineResult result;
    {
        const BusyCursor cursor;
        const HeldControls holding(controls, m_everyRunCommands);
        if (m_statusBar)
            m_statusBar->showMessage(operation == PanelOperation::Decrypt ? tr("Decrypting…")
                                                                          : tr("Encrypting…"));
        result = call();
    }
    if (m_statusBar)
        m_statusBar->showMessage(outcomeLine(operation, result, sourceText));
    return result;
}

QString RunFeedback::outcomeLine(PanelOperation operation, const cipher::PipelineResult& result,
                                 const QString& sourceText)
{
    const bool decrypting = operation == PanelOperation::Decrypt;
    if (result.failure == cipher::CipherFailure::Cancelled)
        return tr("Cancelled");
    if (!result.hasResult())
        return (decrypting ? tr("Decryption failed: %1") : tr("Encryption failed: %1"))
            .arg(failureSummary(result.failure));
    // Encrypting counts what was encrypted, decrypting what came out.
    const qsizetype count = vornik::text::characterCount(decrypting ? *result.text : sourceText);
    const QString characters =
        count == 1 ? tr("1 character") : tr("%1 characters").arg(QLocale().toString(count));
    QString line = (decrypting ? tr("Decrypted %1") : tr("Encrypted %1")).arg(characters);
    // A warning of the tool belongs here, with the run it came from.
    for (const QString& warning : result.warnings)
        line += tr("; warning: %1").arg(warning);
    return line;
}

} // namespace vornik::panels
