/*
 * Words the outcome of a file command for the result views, the status line and the failure sheet,
 * and likewise the move of originals to the Trash. Reports on one file chosen on its own and
 * reports on a batch take separate paths. For one file, oneFileOf() settles whether it was written
 * or why not, and the views, the status line and the sheet all build on that answer, so they
 * agree. For a batch, batchStatusLine() makes the summary that both the status line and the result
 * view show. The functions keep no state: each text depends only on the arguments.
 */
#include "cipher/FileOutcomeText.h"

#include "cipher/NativeFileNames.h"

namespace vornik::cipher {

namespace {

bool encrypts(const BatchReport& report)
{
    return report.direction == CipherDirection::Encrypt;
}

// Names that differ in their bytes can read the same once shown (cannotTellWhich() words that
// case), so the result is for reading and not for finding the file again.
QString shown(const QByteArray& path)
{
    return shownFileName(path);
}

// The last component of a path, as shown.
QString nameOf(const QByteArray& path)
{
    // "/home/a/notes.txt" gives "notes.txt"; a path that ends in a slash gives an empty name.
    return shown(path).section(QLatin1Char('/'), -1);
}

// A fixed format that stays the same in every language.
QString fixedLine(QLatin1String format, const QString& path)
{
    // These lines bypass tr() on purpose of the fixed format, and each brings its own line feed,
    // so callers add none.
    return QString(format).arg(path) + QLatin1Char('\n');
}

// Also the starting point for a file that failed: viewLines() keeps the source line and replaces
// the destination line with the reason.
FileStatusLines succeededLines(CipherDirection direction, const QByteArray& source,
                               const QByteArray& written)
{
    if (direction == CipherDirection::Encrypt)
        return {fixedLine(QLatin1String("Encrypting file: %1"), shown(source)),
                fixedLine(QLatin1String("Encrypted to file: %1"), shown(written))};
    return {fixedLine(QLatin1String("Decrypting file: %1"), shown(source)),
            fixedLine(QLatin1String("Decrypted to file: %1"), shown(written))};
}

// The sentences behind the class's own, under its translation context.
class FileOutcomeSentences
{
    Q_DECLARE_TR_FUNCTIONS(vornik::cipher::FileOutcomeText)

public:
    // "1 file", "3 files": English and German both have one form for one
    // and one for the rest.
    static QString fileCount(qsizetype count)
    {
        // Zero takes the second form: "0 files".
        return count == 1 ? tr("1 file") : tr("%1 files").arg(count);
    }

    // Both texts arrive already translated, so that each stands as a literal inside tr() at the
    // call, where the translation tools can find it. Only the second needs a %1; the first is used
    // as it is.
    static QString counted(qsizetype count, const QString& one, const QString& many)
    {
        return count == 1 ? one : many.arg(count);
    }

    // The line that names a file not written, and why.
    static QString notWrittenLine(CipherDirection direction, const QByteArray& source,
                                  const QByteArray& destination, const QString& reason)
    {
        // CRYPT named no destination (it would refuse the file at once): the
        // line names the file that was not worked on.
        if (destination.isEmpty())
            return (direction == CipherDirection::Encrypt ? tr("Not encrypted: %1 (%2)")
                                                          : tr("Not decrypted: %1 (%2)"))
                       .arg(shown(source), reason) +
                   QLatin1Char('\n');
        // Both values go in with one arg() call, which replaces the two places in a single pass.
        // With two chained calls, a "%2" inside a file name would be taken for the place of the
        // reason.
        return (direction == CipherDirection::Encrypt
                    ? tr("Not encrypted, file not written: %1 (%2)")
                    : tr("Not decrypted, file not written: %1 (%2)"))
                   .arg(shown(destination), reason) +
               QLatin1Char('\n');
    }

    // The caller leaves this line out when the count is zero; here zero would read as "0 files
    // were not tried".
    static QString untriedLine(int count)
    {
        return counted(count,
                       tr("1 file was not tried: the password was wrong for a file encrypted "
                          "with the same key"),
                       tr("%1 files were not tried: the password was wrong for a file "
                          "encrypted with the same key")) +
               QLatin1Char('\n');
    }

    // One part for each kind of skip that occurred, in a fixed order; kinds with a zero count are
    // left out, so nothing skipped gives an empty list. Two existing results and one missing file
    // give "2 whose results exist" and "1 missing", which viewLines() joins with commas.
    static QStringList skipParts(const BatchReport& report)
    {
        const BatchSkips& skips = report.skips;
        QStringList parts;
        if (skips.existingDestinations > 0)
            parts << counted(skips.existingDestinations, tr("1 whose result exists"),
                             tr("%1 whose results exist"));
        // The same counter means opposite things by direction: names that already look encrypted
        // when encrypting, names without an encrypted ending when decrypting.
        if (skips.wrongName > 0)
            parts << (encrypts(report) ? tr("%1 already encrypted")
                                       : tr("%1 not named *.crypt or *.age"))
                         .arg(skips.wrongName);
        if (skips.symbolicLinks > 0)
            parts << counted(skips.symbolicLinks, tr("1 symbolic link"), tr("%1 symbolic links"));
        if (skips.specialFiles > 0)
            parts << counted(skips.specialFiles, tr("1 special file"), tr("%1 special files"));
        if (skips.unreadableFolders > 0)
            parts << counted(skips.unreadableFolders, tr("1 unreadable folder"),
                             tr("%1 unreadable folders"));
        if (skips.missing > 0)
            parts << tr("%1 missing").arg(skips.missing);
        return parts;
    }

    // One file chosen on its own: what became of it.
    struct OneFile
    {
        // Both pointers lead into the report handed to oneFileOf(), so they are good only while
        // that report lives and its lists stay unchanged. The failure is held by value because it
        // may be put together on the spot.
        const PlannedFile* file = nullptr;
        const WrittenFile* written = nullptr;
        std::optional<FileFailure> failure;
    };

    // With a planned file, exactly one of written and failure is set, which is why callers may use
    // failure without a check once written is null. Without a planned file all three are empty, so
    // callers make sure of one first.
    static OneFile oneFileOf(const BatchReport& report)
    {
        OneFile one;
        if (report.planned.isEmpty())
            return one;
        one.file = &report.planned.first();
        // A file that was written counts as written whatever else the report says, for example
        // when a cancel came too late to stop it.
        if (!report.done.isEmpty()) {
            one.written = &report.done.first();
            return one;
        }
        // A failure of the whole run is laid on the one file, ahead of the file's own failure.
        // With neither recorded, the file was either stopped by a cancel or left without a result,
        // so a reason is always there to show.
        if (report.wholeFailure.failed())
            one.failure = FileFailure{one.file->source, one.file->destination,
                                      report.wholeFailure.kind, report.wholeFailure.detail};
        else if (!report.failures.isEmpty())
            one.failure = report.failures.first();
        else
            one.failure =
                FileFailure{one.file->source,
                            one.file->destination,
                            report.cancelled ? CipherFailure::Cancelled : CipherFailure::NoResult,
                            {}};
        return one;
    }

    // The first case that fits decides the sentence, so the order matters: a whole-run failure
    // goes before an empty plan, and a cancel before success or partial success. Five files
    // planned, three written, one failed, one untried and two skipped give "Encrypted 3 of 5
    // files, 1 failed, 1 not tried, 2 skipped".
    static QString batchStatusLine(const BatchReport& report)
    {
        const bool encrypting = encrypts(report);
        const qsizetype planned = report.planned.size();
        QString line;
        // Without a plan there are no counts to give, so this returns before the skip count is
        // added. An unknown direction is passed on as such, since report.direction then says
        // nothing to rely on.
        if (!report.notPlanned.isEmpty()) {
            return FileOutcomeText::notPlanned(
                report.directionUnknown ? std::nullopt : std::optional(report.direction),
                report.notPlanned);
        }
        if (report.wholeFailure.failed()) {
            line = (encrypting ? tr("Nothing encrypted: %1") : tr("Nothing decrypted: %1"))
                       .arg(failureReason(report.wholeFailure.kind, CipherSubject::File,
                                          report.wholeFailure.detail));
        } else if (planned == 0) {
            // Also the case where everything chosen was skipped: "No file to encrypt, 3 skipped".
            line = encrypting ? tr("No file to encrypt") : tr("No file to decrypt");
        } else if (report.cancelled) {
            line = (encrypting ? tr("Cancelled: %1 of %2 encrypted")
                               : tr("Cancelled: %1 of %2 decrypted"))
                       .arg(report.done.size())
                       .arg(fileCount(planned));
        } else if (report.succeeded()) {
            // The planned count stands in for the written one, which is right only as long as
            // succeeded() means that each planned file was written.
            line = (encrypting ? tr("Encrypted %1") : tr("Decrypted %1")).arg(fileCount(planned));
        } else {
            line = (encrypting ? tr("Encrypted %1 of %2") : tr("Decrypted %1 of %2"))
                       .arg(report.done.size())
                       .arg(fileCount(planned));
            if (!report.failures.isEmpty())
                line += tr(", %1 failed").arg(report.failures.size());
            if (report.untried > 0)
                line += tr(", %1 not tried").arg(report.untried);
        }
        // Added after whichever sentence was chosen above, a failure or a cancel included. Only
        // the total stands here; viewLines() lists the kinds.
        if (report.skips.total() > 0)
            line += tr(", %1 skipped").arg(report.skips.total());
        return line;
    }

    // Needs a planned file or a reason why nothing was planned; statusLine() checks for one of
    // them before calling.
    static QString oneFileStatusLine(const BatchReport& report)
    {
        const bool encrypting = encrypts(report);
        if (!report.notPlanned.isEmpty()) {
            // value(0) gives an empty string if nothing is listed as chosen, where first() would
            // need an entry. The chosen paths are text already, so they do not go through
            // nameOf().
            const QString name = report.chosen.value(0).section(QLatin1Char('/'), -1);
            return (encrypting ? tr("“%1” was not encrypted: %2")
                               : tr("“%1” was not decrypted: %2"))
                .arg(name, report.notPlanned);
        }
        const OneFile one = oneFileOf(report);
        if (one.written) {
            const QString from = nameOf(one.written->source);
            const QString to = nameOf(one.written->written);
            QString done = encrypting ? tr("Encrypted “%1” to “%2”").arg(from, to)
                                      : tr("Decrypted “%1” to “%2”").arg(from, to);
            // A warning of the tool belongs here, with the run it came from.
            for (const QString& warning : report.warnings)
                done += tr("; warning: %1").arg(warning);
            return done;
        }
        // A cancel names the result that was not written, while the other failures below name the
        // source file.
        if (one.failure->kind == CipherFailure::Cancelled)
            return tr("Cancelled: “%1” was not written").arg(nameOf(one.file->destination));
        const QString name = nameOf(one.file->source);
        return (encrypting ? tr("“%1” was not encrypted: %2") : tr("“%1” was not decrypted: %2"))
            .arg(name, one.failure->reason());
    }
};

} // namespace

std::optional<FileStatusLines> FileOutcomeText::viewLines(const BatchReport& report)
{
    using S = FileOutcomeSentences;
    // Nothing was planned: the views keep what they held.
    if (!report.notPlanned.isEmpty())
        return std::nullopt;
    // A lone file with an empty plan has nothing for oneFileOf() to describe, so it falls through
    // to the batch text.
    if (report.oneFile && !report.planned.isEmpty()) {
        const S::OneFile one = S::oneFileOf(report);
        if (one.written)
            return succeededLines(report.direction, one.written->source, one.written->written);
        FileStatusLines lines =
            succeededLines(report.direction, one.file->source, one.file->destination);
        // Only this line differs from success: the source line still says which file was worked
        // on, and the place of the result says why there is none.
        lines.destinationLine = S::notWrittenLine(report.direction, one.file->source,
                                                  one.file->destination, one.failure->reason());
        return lines;
    }

    const bool encrypting = encrypts(report);
    FileStatusLines lines;
    // The count is of planned files, but the list beneath holds what was chosen. One folder with
    // twelve files in it reads "Encrypting 12 files from:" followed by the folder's path alone.
    lines.sourceLine = (encrypting ? tr("Encrypting %1 from:") : tr("Decrypting %1 from:"))
                           .arg(S::fileCount(report.planned.size())) +
                       QLatin1Char('\n');
    for (const QString& path : report.chosen)
        lines.sourceLine += path + QLatin1Char('\n');

    QString& text = lines.destinationLine;
    // The view opens with the very sentence of the status line, then adds one line for each
    // failure and the details that the status line only counts.
    text = S::batchStatusLine(report) + QLatin1Char('\n');
    for (const FileFailure& failure : report.failures)
        text += S::notWrittenLine(report.direction, failure.source, failure.destination,
                                  failure.reason());
    if (report.untried > 0)
        text += S::untriedLine(report.untried);
    // Files that were not reached are mentioned only after a cancel; the count is shown apart from
    // the failed and the untried ones.
    if (report.cancelled && report.untouched > 0)
        text += tr("Left untouched by Cancel: %1").arg(S::fileCount(report.untouched)) +
                QLatin1Char('\n');
    const QStringList skipped = S::skipParts(report);
    if (!skipped.isEmpty())
        text += tr("Skipped: %1").arg(skipped.join(QStringLiteral(", "))) + QLatin1Char('\n');
    return lines;
}

QString FileOutcomeText::statusLine(const BatchReport& report)
{
    // The oneFile flag is not enough by itself: the one-file sentence has to have a file or a
    // planning failure to speak of, and otherwise the batch sentence is used.
    if (report.oneFile && (!report.planned.isEmpty() || !report.notPlanned.isEmpty()))
        return FileOutcomeSentences::oneFileStatusLine(report);
    return FileOutcomeSentences::batchStatusLine(report);
}

// An empty result means that no sheet is to appear, and FileCommandFlow::report() tests for
// exactly that. Sheets come up for a run that could not be planned, and for a lone file that
// failed for a reason other than a cancel.
QString FileOutcomeText::failureSheetText(const BatchReport& report)
{
    if (!report.notPlanned.isEmpty()) {
        QString sentence = report.notPlanned;
        // The reason is worded to stand inside a sentence, so here it gets a capital and, if it
        // lacks one, a full stop. The check above guarantees a first character to change.
        sentence[0] = sentence[0].toUpper();
        if (!sentence.endsWith(QLatin1Char('.')))
            sentence += QLatin1Char('.');
        return report.oneFile ? tr("%1\nFile: %2").arg(sentence, report.chosen.value(0)) : sentence;
    }
    // Files that failed within a batch get no sheet; they are listed in the result view.
    if (!report.oneFile || report.planned.isEmpty())
        return {};
    const FileOutcomeSentences::OneFile one = FileOutcomeSentences::oneFileOf(report);
    // The user who cancelled knows why.
    if (one.written || one.failure->kind == CipherFailure::Cancelled)
        return {};
    return tr("%1\nFile: %2").arg(one.failure->sentence(), shown(one.file->source));
}

QString FileOutcomeText::finishedSummary(const BatchReport& report)
{
    const bool encrypt = report.direction == CipherDirection::Encrypt;
    // Tells only whether there were failures. A cancel has no wording of its own here, and the
    // counts are left to the status line.
    if (report.hasFailures())
        return encrypt ? tr("Encryption finished with failures")
                       : tr("Decryption finished with failures");
    return encrypt ? tr("Encryption finished") : tr("Decryption finished");
}

QString FileOutcomeText::runningFile(CipherDirection direction, const QByteArray& source)
{
    const QString name = nameOf(source);
    return direction == CipherDirection::Encrypt ? tr("Encrypting “%1”…").arg(name)
                                                 : tr("Decrypting “%1”…").arg(name);
}

QString FileOutcomeText::runningFiles(CipherDirection direction, qsizetype count)
{
    return direction == CipherDirection::Encrypt ? tr("Encrypting %1 files…").arg(count)
                                                 : tr("Decrypting %1 files…").arg(count);
}

QString FileOutcomeText::planning()
{
    return tr("Looking for the files…");
}

QString FileOutcomeText::filesFound(int count)
{
    return count == 1 ? tr("1 file found so far") : tr("%1 files found so far").arg(count);
}

QString FileOutcomeText::planningCancelled()
{
    // Names neither direction, because a command may leave it to the file names and be cancelled
    // before the plan has settled it.
    return tr("Cancelled: nothing was encrypted or decrypted");
}

QString FileOutcomeText::cancelledBeforeRun(CipherDirection direction)
{
    return direction == CipherDirection::Encrypt ? tr("Cancelled: no file was encrypted")
                                                 : tr("Cancelled: no file was decrypted");
}

QString FileOutcomeText::noPassword(std::optional<CipherDirection> direction)
{
    // No direction means that the file names were to decide it, so the text covers both.
    if (!direction)
        return tr("Nothing was encrypted or decrypted: no password has been typed");
    return *direction == CipherDirection::Encrypt
               ? tr("No file was encrypted: no password has been typed")
               : tr("No file was decrypted: no password has been typed");
}

QString FileOutcomeText::passwordMethodChosen()
{
    return tr("Switched to encryption by password: files are encrypted and decrypted with the "
              "password");
}

QString FileOutcomeText::noneChosen(CipherDirection direction)
{
    return direction == CipherDirection::Encrypt ? tr("No file was encrypted: none was chosen")
                                                 : tr("No file was decrypted: none was chosen");
}

QString FileOutcomeText::notThere(CipherDirection direction, const QByteArray& source)
{
    const QString name = nameOf(source);
    return direction == CipherDirection::Encrypt
               ? tr("“%1” was not encrypted: it is not there any more").arg(name)
               : tr("“%1” was not decrypted: it is not there any more").arg(name);
}

QString FileOutcomeText::alreadyEncrypted(const QByteArray& source)
{
    return tr("“%1” was not encrypted: its name says it is encrypted already").arg(nameOf(source));
}

FileStatusLines FileOutcomeText::alreadyEncryptedLines(const QByteArray& source)
{
    // Both lines name the source, since no file was written that the second one could name.
    return {fixedLine(QLatin1String("Encrypting (already encrypted) file: %1"), shown(source)),
            fixedLine(QLatin1String("Encrypted (already encrypted) to file: %1"), shown(source))};
}

QString FileOutcomeText::notNamedCrypt(const QByteArray& source)
{
    // The endings are spelled out here and in skipParts(), so both texts need changing along with
    // the set of endings that are accepted.
    return tr("“%1” was not decrypted: only a file whose name ends in “.crypt” or “.age” is "
              "decrypted")
        .arg(nameOf(source));
}

QString FileOutcomeText::kept(CipherDirection direction, const QByteArray& destination)
{
    const QString name = nameOf(destination);
    return direction == CipherDirection::Encrypt
               ? tr("“%1” was kept; nothing was encrypted").arg(name)
               : tr("“%1” was kept; nothing was decrypted").arg(name);
}

QString FileOutcomeText::notRegularFile(const QByteArray& source)
{
    // Has neither a full stop nor quotation marks, because it serves as the detail of a
    // FileFailure and ends up inside a longer sentence.
    return tr("%1 is not a regular file").arg(shown(source));
}

QString FileOutcomeText::cannotBeRead(const QByteArray& source)
{
    return tr("%1 cannot be read").arg(shown(source));
}

QString FileOutcomeText::cannotTellWhich(const QString& shownPath)
{
    // The path comes as shown text and not as bytes, so the last component is cut from it
    // directly.
    return tr("“%1” was not taken: its name is not valid text, and another file in its folder "
              "has a name that reads the same, so which of them was chosen cannot be told. "
              "Rename one of them.")
        .arg(shownPath.section(QLatin1Char('/'), -1));
}

// The reason follows a colon, so it should start in lower case; failureSheetText() gives the same
// reason its capital when it stands alone.
QString FileOutcomeText::notPlanned(std::optional<CipherDirection> direction, const QString& reason)
{
    if (!direction)
        return tr("Nothing was encrypted or decrypted: %1").arg(reason);
    return *direction == CipherDirection::Encrypt ? tr("Nothing encrypted: %1").arg(reason)
                                                  : tr("Nothing decrypted: %1").arg(reason);
}

} // namespace vornik::cipher

namespace vornik::cipher {

QString FileOutcomeText::passwordsDiffer()
{
    // Speaks of encryption only, since decrypting does not ask for the password a second time.
    // This is the status line; passwordsDifferReason() is the longer text for the sheet shown with
    // it.
    return tr("Nothing was encrypted: the two passwords typed differ");
}

QString FileOutcomeText::passwordsDifferReason()
{
    return tr("The password typed to confirm differs from the one in the password field, so "
              "nothing was encrypted. Type the password in the field again, then encrypt the "
              "files once more.");
}

QString FileOutcomeText::moveOriginalsToTrash(qsizetype count)
{
    return count == 1 ? tr("Move the Original to the Trash")
                      : tr("Move the Originals to the Trash");
}

QString FileOutcomeText::moveOriginalsToTrashDetail(qsizetype count)
{
    // The promise about changed files corresponds to KeptReason::Changed, so this text and the
    // check behind that reason have to stay in step.
    if (count == 1)
        return tr("Moves the file just encrypted to the Trash, from where it can be restored. "
                  "A file changed since it was encrypted stays where it is.");
    return tr("Moves the %1 files just encrypted to the Trash, from where they can be "
              "restored. A file changed since it was encrypted stays where it is.")
        .arg(count);
}

QString FileOutcomeText::movingToTrash(qsizetype count)
{
    return count == 1 ? tr("Moving the original to the Trash…")
                      : tr("Moving %1 originals to the Trash…").arg(count);
}

// Three moved and two kept give "Moved 3 of 5 originals". Nothing kept gives the plain count, even
// when that count is zero.
QString FileOutcomeText::trashStatusLine(const TrashOutcome& outcome)
{
    const qsizetype moved = outcome.moved.size();
    const qsizetype all = moved + outcome.kept.size();
    if (outcome.kept.isEmpty())
        return moved == 1 ? tr("Moved the original to the Trash")
                          : tr("Moved %1 originals to the Trash").arg(moved);
    // With a single original the reason fits into the status line itself. With more, the reasons
    // may differ, so the line points to the result view, where trashLines() gives one for each.
    if (moved == 0)
        return all == 1 ? tr("The original was not moved to the Trash: %1")
                              .arg(keptReason(outcome.kept.first().reason))
                        : tr("No original was moved to the Trash; the result view says why");
    return tr("Moved %1 of %2 originals to the Trash; the result view says why the others "
              "stay")
        .arg(moved)
        .arg(all);
}

// One line for each original, the moved ones first and then the kept ones with their reasons; an
// empty outcome gives an empty text.
QString FileOutcomeText::trashLines(const TrashOutcome& outcome)
{
    QString text;
    for (const QByteArray& moved : outcome.moved)
        text += tr("Moved to the Trash: %1").arg(shown(moved)) + QLatin1Char('\n');
    for (const KeptOriginal& kept : outcome.kept)
        text += tr("Not moved to the Trash: %1 (%2)")
                    .arg(shown(kept.original), keptReason(kept.reason)) +
                QLatin1Char('\n');
    return text;
}

// Each reason has to read both after a colon (trashStatusLine()) and in brackets (trashLines()),
// hence the lower case and the missing full stop.
QString FileOutcomeText::keptReason(KeptReason reason)
{
    // There is no default, so a compiler that checks switches over enumerations can point out a
    // reason added later. Refused leaves the switch for the last return, which also covers a value
    // outside the enumeration.
    switch (reason) {
    case KeptReason::Changed:
        return tr("it changed after it was encrypted");
    case KeptReason::Gone:
        return tr("it is no longer there");
    case KeptReason::NotRegular:
        return tr("it is a symbolic link, or no longer a regular file");
    case KeptReason::ResultGone:
        return tr("its encrypted file is no longer there");
    case KeptReason::NameNotText:
        return tr("its name cannot be handed to the Trash");
    case KeptReason::Stopped:
        return tr("the move was stopped before it");
    case KeptReason::NoTrash:
        return tr("no Trash could be made in the home folder");
    case KeptReason::Refused:
        break;
    }
    return tr("the Trash did not take it: a read-only folder, or no Trash on its drive");
}

} // namespace vornik::cipher
