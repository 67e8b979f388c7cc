#pragma once

#include <QString>

namespace vornik::cipher {

struct ToolRunOutcome;

// Why a run of the cipher program gave no result, for texts and files alike.
enum class CipherFailure
{
    None,
    ToolNotStartable,       // CRYPT is missing or cannot be executed
    Cancelled,              // the user pressed Cancel while the tool ran
    WrongPasswordOrDamaged, // the tool's authentication failed
    NotRecognised,          // the input is not encrypted, or not in a form the tool reads
    InputOutput,            // a file could not be read, written or put in place
    Refused,                // the tool refused its arguments (an empty password, a bad name)
    Crashed,                // a signal ended the tool
    Interrupted,            // the tool was interrupted by someone else's signal
    NoResult,               // the tool said it succeeded, yet its result is not there
    BrokenCharacter,        // the text holds a lone surrogate; the tool was not run
    Other,                  // anything else; the detail says what
};

// What a run worked on; the reasons name it ("the file is damaged").
enum class CipherSubject
{
    Text,
    File
};

// A failure and what is known about it: the tool's own line (without its
// program-name prefix), why it could not be started, or the exit status when
// it said nothing.
struct CipherRunFailure
{
    CipherFailure kind = CipherFailure::None;
    QString detail;

    bool failed() const { return kind != CipherFailure::None; }
    bool operator==(const CipherRunFailure&) const = default;
};

// How an ended run of the cipher program at program went, read from its exit
// status, its ending and its standard error; kind None when it succeeded.
// This is the one place that knows what CRYPT's exit statuses mean. A
// cancelled run that still succeeded counts as a success: its result is
// complete.
CipherRunFailure failureOfRun(const ToolRunOutcome& outcome, const QString& program);

// What one of CRYPT's exit statuses means: the status of a whole run, or the
// status its result lines give one file of a batch. None for success.
CipherFailure failureOfStatus(int status);

// Why a run gave no result, in words for a person, starting in lower case so
// that it reads inside a sentence ("the password is wrong, or the file is
// damaged"); the detail follows where it helps.
QString failureReason(CipherFailure kind, CipherSubject subject, const QString& detail = {});

// The reason as a sentence of its own: "The password is wrong, or the file
// is damaged."
QString failureSentence(CipherFailure kind, CipherSubject subject, const QString& detail = {});

} // namespace vornik::cipher
