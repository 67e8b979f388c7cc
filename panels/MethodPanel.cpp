#include "panels/MethodPanel.h"

#include "panels/MessageSheets.h"
#include "panels/RunFeedback.h"
#include "panels/RunSession.h"
#include "panels/ViewText.h"

#include <QComboBox>
#include <QPlainTextEdit>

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

void MethodPanel::runPipeline(PanelOperation operation, const QList<QWidget*>& held,
                              QString sourceText,
                              const std::function<cipher::PipelineResult(const QString&)>& call)
{
    // The event loop runs while the tool works; nothing else may start a
    // run meanwhile, and this one does not start while another lives.
    RunSession* session = m_wiring.session;
    if (!session->begin(RunFeedback::runningLine(operation), held))
        return;
    cipher::PipelineResult result = call(sourceText);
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
    session->end(outcome);
    if (!result.hasResult() && result.failure != cipher::CipherFailure::Cancelled)
        m_wiring.sheets->presentFailure(operation == PanelOperation::Decrypt
                                            ? FailedAction::DecryptText
                                            : FailedAction::EncryptText,
                                        result.failureMessage());
}

} // namespace vornik::panels
