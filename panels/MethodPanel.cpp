#include "panels/MethodPanel.h"

#include "panels/MessageSheets.h"
#include "panels/RunFeedback.h"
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
    Q_ASSERT(wiring.sheets && wiring.sourceTextView && wiring.destinationTextView && wiring.cipher);
    m_wiring = wiring;
    m_wired = true;
}

PanelOperation MethodPanel::chosenOperation() const
{
    return panelOperationForTitle(untranslatedTitle(operationPopUp()));
}

void MethodPanel::chooseOperation(PanelOperation operation)
{
    if (operation == PanelOperation::None)
        return;
    QComboBox* popUp = operationPopUp();
    for (int index = 0; index < popUp->count(); ++index) {
        const QVariant title = popUp->itemData(index);
        if (panelOperationForTitle(title.isValid() ? title.toString() : popUp->itemText(index)) ==
            operation) {
            popUp->setCurrentIndex(index);
            return;
        }
    }
}

void MethodPanel::runPipeline(PanelOperation operation, const QList<QWidget*>& held,
                              const QString& sourceText,
                              const std::function<cipher::PipelineResult()>& call)
{
    // The event loop runs while the tool works; a second perform meanwhile
    // must not start a second run.
    if (m_performing)
        return;
    m_performing = true;
    const cipher::PipelineResult result =
        m_wiring.feedback ? m_wiring.feedback->run(operation, held, sourceText, call) : call();
    m_performing = false;

    if (result.hasResult())
        replaceWholeText(m_wiring.destinationTextView, *result.text);
    else if (result.failure != cipher::PipelineFailure::Cancelled)
        m_wiring.sheets->presentFailure(result.failureMessage());
}

} // namespace vornik::panels
