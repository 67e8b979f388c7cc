/*
 * Puts the progress, outcome or refusal of an encryption or decryption into one translated line,
 * built from the arguments alone with no state kept between calls. Reasons are fragments written
 * to follow a colon: failureSummary() supplies them for outcomeLine(), when a run gave no result,
 * and nothingDone() wraps those of refusedLine() and noSequencePasswordLine().
 */
#include "panels/RunFeedback.h"

#include "text/CodePoints.h"

#include <QLocale>

namespace vornik::panels {

namespace {

// What a failure was, in a few words after "Encryption failed: ".
QString failureSummary(cipher::CipherFailure failure)
{
    // With no default label, a compiler that checks switches over enums can point out a value
    // added later. The values grouped at the end share the general wording after the switch.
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

// "Nothing was encrypted: " and the reason.
QString nothingDone(PanelOperation operation, const QString& reason)
{
    // Each operation has a whole sentence of its own, since a verb put into a shared one may not
    // fit another language's grammar.
    switch (operation) {
    case PanelOperation::Encrypt:
        return RunFeedback::tr("Nothing was encrypted: %1").arg(reason);
    case PanelOperation::Decrypt:
        return RunFeedback::tr("Nothing was decrypted: %1").arg(reason);
    case PanelOperation::None:
        break;
    }
    return RunFeedback::tr("Nothing was encrypted or decrypted: %1").arg(reason);
}

} // namespace

QString RunFeedback::runningLine(PanelOperation operation)
{
    // Anything but Decrypt reads as encrypting, None included; nothingDone() has a neutral wording
    // for None instead.
    return operation == PanelOperation::Decrypt ? tr("Decrypting…") : tr("Encrypting…");
}

QString RunFeedback::dialogLine(PanelOperation operation)
{
    return operation == PanelOperation::Decrypt ? tr("Decrypting the text…")
                                                : tr("Encrypting the text…");
}

QString RunFeedback::outcomeLine(PanelOperation operation, const cipher::PipelineResult& result,
                                 const QString& sourceText)
{
    const bool decrypting = operation == PanelOperation::Decrypt;
    // Tested before the missing result, so that a run the user stopped is not reported as failed.
    if (result.failure == cipher::CipherFailure::Cancelled)
        return tr("Cancelled");
    // Past this return the run has a result, which reading *result.text below relies on.
    if (!result.hasResult())
        return (decrypting ? tr("Decryption failed: %1") : tr("Encryption failed: %1"))
            .arg(failureSummary(result.failure));
    // Encrypting counts what was encrypted, decrypting what came out.
    const qsizetype count = vornik::text::characterCount(decrypting ? *result.text : sourceText);
    // The number is grouped as the user's locale writes it: 12345 gives “12,345 characters” in US
    // English, and the line becomes “Encrypted 12,345 characters”.
    const QString characters =
        count == 1 ? tr("1 character") : tr("%1 characters").arg(QLocale().toString(count));
    QString line = (decrypting ? tr("Decrypted %1") : tr("Encrypted %1")).arg(characters);
    // A warning of the tool belongs here, with the run it came from.
    for (const QString& warning : result.warnings)
        line += tr("; warning: %1").arg(warning);
    return line;
}

QString RunFeedback::refusedLine(PanelOperation operation, SheetTag refusal)
{
    // EmptyPassword while encrypting gives “Nothing was encrypted: no password has been typed”.
    // Failure names no particular reason for refusing, so it takes the general one at the end.
    switch (refusal) {
    case SheetTag::EmptyPassword:
        return nothingDone(operation, tr("no password has been typed"));
    case SheetTag::EmptyNumericalSequence:
        return nothingDone(operation, tr("the numerical sequence has no operation"));
    case SheetTag::EmptySourceText:
        return nothingDone(operation, tr("the source text is empty"));
    case SheetTag::AlreadyEncrypted:
        return nothingDone(operation, tr("the source text is encrypted already"));
    case SheetTag::NotEncrypted:
        return nothingDone(operation, tr("the source text is not an encrypted text"));
    case SheetTag::Failure:
        break;
    }
    return nothingDone(operation, tr("the run was refused"));
}

QString RunFeedback::noSequencePasswordLine(PanelOperation operation)
{
    // Differs from EmptyNumericalSequence above: that reason says the sequence has no operation,
    // this one that it yields no password.
    return nothingDone(operation, tr("the numerical sequence gives no password"));
}

} // namespace vornik::panels
