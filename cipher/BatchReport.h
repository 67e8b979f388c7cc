#pragma once

#include "cipher/BatchPlan.h"
#include "cipher/CipherDirection.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vornik::cipher {

// One file of a batch that produced nothing, and why.
struct BatchFailure
{
    QString path;   // the input
    QString reason; // in words for a person, in lower case ("the password is wrong, ...")

    bool operator==(const BatchFailure&) const = default;
};

// How a batch ended: the files done, each failure with its reason, what was
// left out before it started, and the files a Cancel left untouched. It says
// so in the two text views and in one status-bar line.
struct BatchReport
{
    CipherDirection direction = CipherDirection::Encrypt;
    QStringList chosen; // what the user chose, files and folders
    int planned = 0;    // files the batch was to work on
    QStringList done;   // inputs whose output is in place
    QList<BatchFailure> failures;
    int untouched = 0; // never started (Cancel), or started and stopped by it
    BatchSkips skips;
    bool cancelled = false;
    // Why the batch as a whole could not run (the cipher program missing),
    // else empty; every planned file is then untouched.
    QString wholeFailure;

    // A report for a plan before anything ran.
    static BatchReport of(const BatchPlan& plan);

    QString statusLine() const;
    QString sourceText() const;
    QString destinationText() const;
};

} // namespace vornik::cipher
