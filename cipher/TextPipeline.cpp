/*
 * Takes the text of one view through TextCipherJob and returns the result to the caller.
 * Encrypting and decrypting differ only in the direction passed to run(), which reads the source
 * view through plainTextOf() and puts the tool's standard output, when there is some, into the
 * destination view. The caller can then turn a failure into a sentence with failureMessage().
 */
#include "cipher/TextPipeline.h"

#include "cipher/TextCipherJob.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextDocument>

namespace vornik::cipher {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("vornik::cipher::PipelineResult", text);
}

QString codePointLabel(const QString& character)
{
    // toUcs4() joins a surrogate pair into one value, so a character beyond U+FFFF gets one label;
    // an empty string gives U+0000.
    const QList<uint> codePoints = character.toUcs4();
    const uint codePoint = codePoints.isEmpty() ? 0 : codePoints.first();
    // Four is the least width, not a limit: “é” (0xE9) becomes U+00E9, while 0x1F600 keeps its
    // five digits as U+1F600.
    return QStringLiteral("U+%1").arg(codePoint, 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace

QString PipelineResult::failureMessage() const
{
    switch (failure) {
    case PipelineFailure::None:
        return {};
    case PipelineFailure::ToolNotStartable:
        return tr("The cipher program could not be started: %1.").arg(detail);
    case PipelineFailure::WrongPasswordOrDamaged:
        return tr("The password is wrong, or the encrypted text is damaged.");
    case PipelineFailure::NotRepresentable:
        // Here detail must be the character itself, not an error line, since it is both quoted and
        // labelled.
        return tr("The text holds the character “%1” (%2), which the cipher cannot take: only "
                  "characters of the Mac OS Roman set can be encrypted or decrypted.")
            .arg(detail, codePointLabel(detail));
    case PipelineFailure::NotRecognised:
        return tr("The text is not recognised as an encrypted text.");
    case PipelineFailure::Cancelled:
        return tr("Cancelled: nothing was changed.");
    case PipelineFailure::Other:
        break;
    }
    if (detail.isEmpty())
        return tr("The cipher program failed.");
    return tr("The cipher program failed: %1").arg(detail);
}

bool hasSaltedPrefix(const QString& text)
{
    return text.startsWith(QLatin1String("Salted"), Qt::CaseSensitive);
}

QString plainTextOf(const QPlainTextEdit* view)
{
    if (!view)
        return {};
    // toRawText() keeps no-break spaces, which toPlainText() would turn into ordinary ones,
    // changing the text that is encrypted.
    QString text = view->document()->toRawText();
    // A view keeps Return as a paragraph separator and Shift+Return as a
    // line separator; both are the line break the user sees.
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

TextPipeline::TextPipeline(ToolPaths tools, QPlainTextEdit* sourceTextView,
                           QPlainTextEdit* destinationTextView, QWidget* dialogParent)
    : m_tools(std::move(tools)), m_sourceTextView(sourceTextView),
      m_destinationTextView(destinationTextView), m_dialogParent(dialogParent)
{
}

PipelineResult TextPipeline::encryptUsingPassword(const QString& password)
{
    return run(CipherDirection::Encrypt, password);
}

PipelineResult TextPipeline::decryptUsingPassword(const QString& password)
{
    return run(CipherDirection::Decrypt, password);
}

PipelineResult TextPipeline::run(CipherDirection direction, const QString& password)
{
    // The event loop runs while the tool does; the views may go meanwhile.
    const QPointer<QPlainTextEdit> destination(m_destinationTextView);
    const TextCipherJob job(m_tools, m_dialogParent);
    // The source view is read before the job starts, so edits made during the run do not reach it.
    TextCipherOutcome outcome = job.run(direction, password, plainTextOf(m_sourceTextView));
    // The pointer turns null if the view is deleted during the run, and the output is then
    // dropped. A failed run's output is shown too, because the result is not consulted here.
    if (outcome.standardOutputText && destination)
        destination->setPlainText(*outcome.standardOutputText);
    return outcome.result;
}

} // namespace vornik::cipher
