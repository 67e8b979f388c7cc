#include "panels/MethodPanel.h"

#include "panels/BusyDialog.h"
#include "panels/MessageSheets.h"
#include "panels/RunFeedback.h"
#include "panels/RunSession.h"
#include "panels/ViewText.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPointer>

namespace vornik::panels {

MethodPanel::MethodPanel(EncryptionMethod method, QWidget* parent)
    : QGroupBox(parent), m_method(method)
{
}

void MethodPanel::connectWindow(const Wiring& wiring)
{
    Q_ASSERT(wiring.sheets && wiring.sourceTextView && wiring.destinationTextView &&
             wiring.cipher && wiring.session);
    m_wiring = wiring;
    m_wired = true;
}

bool MethodPanel::isPerforming() const
{
    return m_wiring.session && m_wiring.session->isRunning();
}

PanelOperation MethodPanel::chosenOperation() const
{
    return operationOf(operationPopUp());
}

void MethodPanel::chooseOperation(PanelOperation operation)
{
    selectOperation(operationPopUp(), operation);
}

void MethodPanel::refuse(PanelOperation operation, SheetTag refusal)
{
    m_wiring.sheets->present(refusal);
    m_wiring.session->showStatus(RunFeedback::refusedLine(operation, refusal));
}

void MethodPanel::runPipeline(PanelOperation operation, const QList<QWidget*>& held,
                              QString sourceText, const StartRun& start)
{
    // Nothing else may start a run while the tool works, and this one does
    // not start while another lives.
    RunSession* session = m_wiring.session;
    if (!session->begin(RunFeedback::runningLine(operation), held))
        return;
    PasswordCipher* cipher = m_wiring.cipher;
    session->setCancel([cipher] { cipher->cancel(); });
    session->setDelayedDialog(new BusyDialog(RunFeedback::dialogLine(operation), window()),
                              defaultBusyDialogDelay);
    const QPointer<MethodPanel> panel(this);
    start(sourceText, [panel, operation, sourceText](const cipher::PipelineResult& result) mutable {
        if (panel)
            panel->showResult(operation, result, std::move(sourceText));
    });
}

void MethodPanel::showResult(PanelOperation operation, const cipher::PipelineResult& result,
                             QString sourceText)
{
    const QString outcome = RunFeedback::outcomeLine(operation, result, sourceText);
    // The view keeps the source; this copy of it is done with.
    sourceText = QString();

    // This is the one place a text run writes the destination view. A
    // large result goes in with turns of the event loop; the run stays
    // live until it is in, so no other command starts half way.
    if (result.hasResult())
        replaceWholeText(m_wiring.destinationTextView, *result.text);
    else if (result.standardOutputText)
        replaceWholeText(m_wiring.destinationTextView, *result.standardOutputText);
    m_wiring.session->end(outcome);
    if (!result.hasResult() && result.failure != cipher::CipherFailure::Cancelled)
        m_wiring.sheets->presentFailure(operation == PanelOperation::Decrypt
                                            ? FailedAction::DecryptText
                                            : FailedAction::EncryptText,
                                        result.failureMessage());
    emit runEnded();
}

} // namespace vornik::panels
