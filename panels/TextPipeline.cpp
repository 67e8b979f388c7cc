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

cipher::PipelineResult TextPipeline::encryptUsingPassword(const QString& password,
                                                          const QString& sourceText)
{
    return run(cipher::CipherDirection::Encrypt, password, sourceText);
}

cipher::PipelineResult TextPipeline::decryptUsingPassword(const QString& password,
                                                          const QString& sourceText)
{
    return run(cipher::CipherDirection::Decrypt, password, sourceText);
}

cipher::PipelineResult TextPipeline::encryptUsingPassword(const QString& password)
{
    return encryptUsingPassword(password, plainTextOf(m_sourceTextView));
}

cipher::PipelineResult TextPipeline::decryptUsingPassword(const QString& password)
{
    return decryptUsingPassword(password, plainTextOf(m_sourceTextView));
}

cipher::PipelineResult TextPipeline::run(cipher::CipherDirection direction, const QString& password,
                                         const QString& sourceText)
{
    BusyDialogWaiter waiter(m_dialogParent, m_busyDialogDelay);
    cipher::TextCipherJob job(m_tools, &waiter);
    job.setEncryptionFormat(m_format);
    return job.run(direction, password, sourceText);
}

} // namespace vornik::panels
