/*
 * Passes texts to a single cipher job and its results back to the caller. The public calls all
 * come down to run(), which keeps the caller's done in m_done and starts the job; the job's
 * finished signal then takes done out and calls it. As there is one job and one m_done, a call
 * made during a run is refused without touching either.
 */
#include "panels/TextPipeline.h"

#include "cipher/TextCipherJob.h"
#include "panels/ViewText.h"

#include <QPlainTextEdit>

namespace vornik::panels {

TextPipeline::TextPipeline(cipher::ToolPaths tools, QPlainTextEdit* sourceTextView, QObject* parent)
    : QObject(parent), m_tools(std::move(tools)), m_sourceTextView(sourceTextView),
      m_job(std::make_unique<cipher::TextCipherJob>(m_tools))
{
    connect(m_job.get(), &cipher::TextCipherJob::finished, this,
            [this](const cipher::PipelineResult& result) {
                // Taken first: done may start the next run.
                const Done done = std::exchange(m_done, nullptr);
                if (done)
                    done(result);
            });
}

// A live run is stopped and its folder removed with the job.
TextPipeline::~TextPipeline() = default;

void TextPipeline::encryptUsingPassword(const QString& password, const QString& sourceText,
                                        Done done)
{
    run(cipher::CipherDirection::Encrypt, password, sourceText, std::move(done));
}

void TextPipeline::decryptUsingPassword(const QString& password, const QString& sourceText,
                                        Done done)
{
    run(cipher::CipherDirection::Decrypt, password, sourceText, std::move(done));
}

void TextPipeline::encryptUsingPassword(const QString& password, Done done)
{
    // The view is read on this call, so typing after it does not change the text being worked on.
    encryptUsingPassword(password, plainTextOf(m_sourceTextView), std::move(done));
}

void TextPipeline::decryptUsingPassword(const QString& password, Done done)
{
    decryptUsingPassword(password, plainTextOf(m_sourceTextView), std::move(done));
}

void TextPipeline::cancel()
{
    // m_done is left in place, so the caller hears of the end through the job's finished signal
    // and not from here.
    m_job->cancel();
}

void TextPipeline::setEncryptionFormat(cipher::EncryptionFormat format)
{
    m_job->setEncryptionFormat(format);
}

bool TextPipeline::isRunning() const
{
    return m_job->isRunning();
}

void TextPipeline::run(cipher::CipherDirection direction, const QString& password,
                       const QString& sourceText, Done done)
{
    if (m_job->isRunning()) {
        // Queued, so that done is not called before run() has returned, just as a caller expects
        // of a callback. With this as the context object, Qt drops the call if the pipeline is
        // destroyed first.
        QMetaObject::invokeMethod(
            this,
            [done = std::move(done)] {
                cipher::PipelineResult refused;
                refused.failure = cipher::CipherFailure::Other;
                refused.detail = tr("another text is being encrypted or decrypted");
                if (done)
                    done(refused);
            },
            Qt::QueuedConnection);
        return;
    }
    // Stored before the start, so that it is in place however soon the job finishes.
    m_done = std::move(done);
    (void)m_job->start(direction, password, sourceText);
}

} // namespace vornik::panels
