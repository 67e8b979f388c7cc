/*
 * Turns the outcome of a CRYPT run into a kind of failure with a detail, and a kind into words for
 * a person. failureOfRun weighs how the run ended before it looks at the exit status, which
 * failureOfStatus maps to a kind. The words come from one table, read by failureReason;
 * failureSentence only reshapes what that returns. Nothing is kept between calls, so a kind can be
 * stored and put into words later.
 */
#include "cipher/CipherFailure.h"

#include "cipher/CipherToolRun.h"
#include "tools/crypt/ExitCode.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace vornik::cipher {

namespace {

// The context under which the translation catalogue holds this file's texts.
struct Messages
{
    // Messages::tr looks a text up under this context, so it must stay the same string as the
    // first argument of each QT_TRANSLATE_NOOP below. If they differ, the lookup misses and the
    // English text appears.
    Q_DECLARE_TR_FUNCTIONS(vornik::cipher::CipherFailure)
};

// One row per failure: what it means for a text and for a file (none when
// it reads the same for both), and whether the detail is worth adding.
struct Reason
{
    CipherFailure kind;
    const char* text;
    const char* file;
    bool showsDetail;
};

// Searched by kind, so the order of the rows does not matter. None has no row, and a kind without
// one gives an empty reason; a new kind therefore needs a row here.
constexpr Reason reasons[] = {
    {CipherFailure::ToolNotStartable,
     QT_TRANSLATE_NOOP("vornik::cipher::CipherFailure", "the cipher program could not be started"),
     nullptr, true},
    {CipherFailure::Cancelled,
     QT_TRANSLATE_NOOP("vornik::cipher::CipherFailure", "cancelled, nothing was changed"),
     QT_TRANSLATE_NOOP("vornik::cipher::CipherFailure", "cancelled, nothing was written"), false},
    {CipherFailure::WrongPasswordOrDamaged,
     QT_TRANSLATE_NOOP("vornik::cipher::CipherFailure",
                       "the password is wrong, or the encrypted text is damaged"),
     QT_TRANSLATE_NOOP("vornik::cipher::CipherFailure",
                       "the password is wrong, or the file is damaged"),
     false},
    {CipherFailure::NotRecognised,
     QT_TRANSLATE_NOOP("vornik::cipher::CipherFailure",
                       "the text is not recognised as an encrypted text"),
     QT_TRANSLATE_NOOP("vornik::cipher::CipherFailure",
                       "the file is not encrypted, or not in a form this program reads"),
     false},
    {CipherFailure::InputOutput,
     QT_TRANSLATE_NOOP("vornik::cipher::CipherFailure", "a file could not be read or written"),
     nullptr, true},
    {CipherFailure::Refused,
     QT_TRANSLATE_NOOP("vornik::cipher::CipherFailure", "the cipher program refused it"), nullptr,
     true},
    {CipherFailure::Crashed,
     QT_TRANSLATE_NOOP("vornik::cipher::CipherFailure", "the cipher program stopped unexpectedly"),
     nullptr, true},
    {CipherFailure::Interrupted,
     QT_TRANSLATE_NOOP("vornik::cipher::CipherFailure", "the cipher program was interrupted"),
     nullptr, false},
    {CipherFailure::NoResult,
     QT_TRANSLATE_NOOP("vornik::cipher::CipherFailure",
                       "the cipher program reported success, but wrote no result"),
     QT_TRANSLATE_NOOP("vornik::cipher::CipherFailure",
                       "the cipher program reported success, but the file is not there"),
     false},
    {CipherFailure::BrokenCharacter,
     QT_TRANSLATE_NOOP("vornik::cipher::CipherFailure",
                       "the text holds a broken character (half of a character pair, with no "
                       "form in any encoding), so it was not encrypted"),
     nullptr, false},
    {CipherFailure::Other,
     QT_TRANSLATE_NOOP("vornik::cipher::CipherFailure", "the cipher program failed"), nullptr,
     true},
};

CipherRunFailure failed(CipherFailure kind, const QString& detail = {})
{
    return {kind, detail};
}

// The tool's line without its "CRYPT: " prefix and the usage hint that a
// usage error appends, which mean nothing to a person using the window.
QString toolLine(const ToolRunOutcome& outcome)
{
    QString line = outcome.errorLine();
    const QString prefix = QStringLiteral("CRYPT: ");
    if (line.startsWith(prefix))
        line.remove(0, prefix.size());
    const qsizetype hint = line.indexOf(QStringLiteral(" (usage: "));
    // A line that starts with the hint stays whole, since cutting at 0 would leave nothing to
    // show.
    if (hint > 0)
        line.truncate(hint);
    return line;
}

// Why the program could not be started, as plainly as the facts allow.
QString whyNotStarted(const ToolRunOutcome& outcome, const QString& program)
{
    // Looks at the file system now, after the failed start. Existence is tested first because
    // isFile() is false for a missing file too. What passes both tests gets the start error: an
    // executable given as "bin/tool" reads "bin/tool: not an absolute path".
    const QFileInfo file(program);
    if (!file.exists())
        return Messages::tr("%1 is missing").arg(program);
    if (!file.isFile() || !file.isExecutable())
        return Messages::tr("%1 is not an executable program").arg(program);
    return outcome.startError.isEmpty() ? program
                                        : program + QStringLiteral(": ") + outcome.startError;
}

} // namespace

CipherRunFailure failureOfRun(const ToolRunOutcome& outcome, const QString& program)
{
    // Tested before the cancel, so a program that could not start is reported as such even if
    // Cancel was pressed meanwhile.
    if (outcome.ending == ToolRunOutcome::Ending::NotStarted)
        return failed(CipherFailure::ToolNotStartable, whyNotStarted(outcome, program));
    // The user's Cancel comes first, whatever the tool said as it went.
    if (outcome.cancelled && !outcome.exitedWith(crypt::Success))
        return failed(CipherFailure::Cancelled);

    const QString line = toolLine(outcome);
    // Must come before the status is read: a program ended by a signal returned no exit status of
    // its own.
    if (outcome.ending == ToolRunOutcome::Ending::Crashed)
        return failed(CipherFailure::Crashed, line);

    const CipherFailure kind = failureOfStatus(outcome.exitCode);
    if (kind == CipherFailure::None)
        return {};
    // Without an error line the number is the only clue left, so it becomes the detail.
    if (kind == CipherFailure::Other && line.isEmpty())
        return failed(kind, Messages::tr("status %1").arg(outcome.exitCode));
    return failed(kind, line);
}

CipherFailure failureOfStatus(int status)
{
    // Cancelled and Crashed cannot come from here, because they are not exit statuses;
    // failureOfRun settles them before it calls this. A status not listed becomes Other, not
    // success.
    switch (status) {
    case crypt::Success:
        return CipherFailure::None;
    case crypt::UsageError:
        return CipherFailure::Refused;
    case crypt::AuthenticationFailed:
        return CipherFailure::WrongPasswordOrDamaged;
    case crypt::UnrecognisedInput:
        return CipherFailure::NotRecognised;
    case crypt::InputOutputError:
        return CipherFailure::InputOutput;
    case crypt::Interrupted:
        return CipherFailure::Interrupted;
    default:
        return CipherFailure::Other;
    }
}

// Takes the file wording only for a file and only where the row has one. InputOutput with the
// detail "disk full" gives "a file could not be read or written: disk full" for both subjects,
// while WrongPasswordOrDamaged leaves out a detail it is given.
QString failureReason(CipherFailure kind, CipherSubject subject, const QString& detail)
{
    for (const Reason& reason : reasons) {
        if (reason.kind != kind)
            continue;
        const char* words =
            subject == CipherSubject::File && reason.file ? reason.file : reason.text;
        const QString translated = Messages::tr(words);
        if (!reason.showsDetail || detail.isEmpty())
            return translated;
        return translated + QStringLiteral(": ") + detail;
    }
    return {};
}

QString failureSentence(CipherFailure kind, CipherSubject subject, const QString& detail)
{
    QString sentence = failureReason(kind, subject, detail);
    // Kind None ends here; the next line needs a first character to exist.
    if (sentence.isEmpty())
        return sentence;
    sentence[0] = sentence[0].toUpper();
    // The detail may bring its own full stop, which is not doubled.
    if (!sentence.endsWith(QLatin1Char('.')))
        sentence += QLatin1Char('.');
    return sentence;
}

} // namespace vornik::cipher
