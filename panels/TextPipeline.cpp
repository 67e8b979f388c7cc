#include "panels/TextPipeline.h"

#include "cipher/TextCipherJob.h"
#include "panels/BusyDialogWaiter.h"

#include <QPlainTextEdit>
#include <QPointer>

namespace vornik::panels {

TextPipeline::TextPipeline(cipher::ToolPaths tools, QPlainTextEdit* sourceTextView,
                           QPlainTextEdit* destinationTextView, QWidget* dialogParent)
    : m_tools(std::move(tools)), m_sourceTextView(sourceTextView),
      m_destinationTextView(destinationTextView), m_dialogParent(dialogParent),
      m_busyDialogDelay(BusyDialogWaiter::defaultBusyDialogDelay)
{
}

cipher::PipelineResult TextPipeline::encryptUsingPassword(const QString& password)
{
    return run(cipher::CipherDirection::Encrypt, password);
}

cipher::PipelineResult TextPipeline::decryptUsingPassword(const QString& password)
{
    return run(cipher::CipherDirection::Decrypt, password);
}

cipher::PipelineResult TextPipeline::run(cipher::CipherDirection direction, const QString& password)
{
    // The event loop runs while the tool does; the views may go meanwhile.
    const QPointer<QPlainTextEdit> destination(m_destinationTextView);
    BusyDialogWaiter waiter(m_dialogParent, m_busyDialogDelay);
    const cipher::TextCipherJob job(m_tools, &waiter);
    cipher::TextCipherOutcome outcome = job.run(direction, password, plainTextOf(m_sourceTextView));
    if (outcome.standardOutputText && destination)
        replaceWholeText(destination, *outcome.standardOutputText);
    return outcome.result;
}

} // namespace vornik::panels
