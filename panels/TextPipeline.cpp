#include "panels/TextPipeline.h"

#include "cipher/TextCipherJob.h"
#include "panels/BusyDialogWaiter.h"

#include <QPlainTextEdit>

namespace vornik::panels {

TextPipeline::TextPipeline(cipher::ToolPaths tools, QPlainTextEdit* sourceTextView,
                           QWidget* dialogParent)
    : m_tools(std::move(tools)), m_sourceTextView(sourceTextView), m_dialogParent(dialogParent),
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
    BusyDialogWaiter waiter(m_dialogParent, m_busyDialogDelay);
    const cipher::TextCipherJob job(m_tools, &waiter);
    return job.run(direction, password, plainTextOf(m_sourceTextView));
}

} // namespace vornik::panels
