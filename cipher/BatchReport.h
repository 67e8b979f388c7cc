#pragma once

#include "cipher/BatchPlan.h"
#include "cipher/CipherDirection.h"
#include "cipher/CipherFailure.h"
#include "cipher/EncryptionFormat.h"
#include "cipher/FileFailure.h"

#include <optional>
#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QString>
#include <QStringList>

namespace vornik::cipher {

// A file the run wrote: its input, and the file CRYPT says it wrote.
struct WrittenFile
{
    QByteArray source;
    QByteArray written;

    bool operator==(const WrittenFile&) const = default;
};

// How a run on files ended: the files written, each failure with its
// reason, the files not tried because the password had just failed for
// their key, what was left out before it started, and the files a Cancel
// left untouched. FileOutcomeText says it in words.
struct BatchReport
{
    CipherDirection direction = CipherDirection::Encrypt;
    // What an encryption writes; decrypting reads either format.
    EncryptionFormat format = EncryptionFormat::Native;
    QStringList chosen; // what the user chose, files and folders, as shown
    // One file chosen on its own: it is reported with a file's own lines.
    bool oneFile = false;
    QList<PlannedFile> planned; // the files the run was to work on, in order
    QList<WrittenFile> done;
    QList<FileFailure> failures;
    // Decrypting: files not tried, because another file encrypted with the
    // same key failed to authenticate; the password is wrong for them too.
    int untried = 0;
    int untouched = 0; // never started (Cancel), or started and stopped by it
    BatchSkips skips;
    bool cancelled = false;
    // Why the run as a whole could not start (the cipher program missing);
    // every planned file is then untouched.
    CipherRunFailure wholeFailure;
    // Why CRYPT could not plan the run (in words for a person, in lower
    // case), else empty; nothing was planned, nothing ran.
    QString notPlanned;
    // The direction was to come from the names, which were never read.
    bool directionUnknown = false;
    // What the tool warned of (memory that could not be locked), in its words.
    QStringList warnings;

    bool operator==(const BatchReport&) const = default;

    // A report for a plan before anything ran: its files (their destinations
    // as CRYPT named them), what was chosen and what was left out.
    static BatchReport of(const BatchPlan& plan);
    // Nothing could be planned, for this reason.
    static BatchReport unplanned(std::optional<CipherDirection> direction,
                                 const QByteArrayList& chosen, const QString& reason);

    int plannedCount() const { return int(planned.size()); }
    // A file failed, was not tried, or the tool could not run at all; a
    // Cancel alone is not a failure.
    bool hasFailures() const
    {
        return !failures.isEmpty() || untried > 0 || wholeFailure.failed() || !notPlanned.isEmpty();
    }
    bool succeeded() const
    {
        return notPlanned.isEmpty() && !wholeFailure.failed() && !cancelled && failures.isEmpty() &&
               untried == 0 && done.size() == planned.size();
    }
};

} // namespace vornik::cipher
