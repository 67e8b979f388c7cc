#pragma once

#include "cipher/CipherFailure.h"

#include <QByteArray>
#include <QString>

namespace vornik::cipher {

// One file a run did not write, and why: a file of a batch that CRYPT
// refused or could not finish, or the one file of a run that failed as a
// whole. Both names are the bytes the file system holds; the destination is
// the one CRYPT named when the run was planned.
struct FileFailure
{
    QByteArray source;
    QByteArray destination;
    CipherFailure kind = CipherFailure::Other;
    // The tool's own words for this file, without the file's name.
    QString detail;

    bool operator==(const FileFailure&) const = default;

    // From a result line: the status CRYPT gave the file and its reason.
    static FileFailure ofStatus(QByteArray source, QByteArray destination, int status,
                                QString reason);

    // In words for a person, in lower case ("the password is wrong, ...").
    QString reason() const { return failureReason(kind, CipherSubject::File, detail); }
    // The same as a sentence of its own.
    QString sentence() const { return failureSentence(kind, CipherSubject::File, detail); }
};

} // namespace vornik::cipher
