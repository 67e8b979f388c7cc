#pragma once

#include "cipher/TextCipherJob.h"
#include "cipher/ToolPaths.h"

#include <optional>
#include <QByteArrayView>
#include <QObject>
#include <QString>
#include <QStringList>

namespace vornik::cipher {

class ToolRunWaiter;
struct ToolRunOutcome;

// How far a run on a file has come, in bytes of its input.
struct FileProgress
{
    qint64 done = 0;
    qint64 total = 0;

    bool operator==(const FileProgress&) const = default;
};

// Why a run on a file produced no file.
enum class FileCipherFailure
{
    None,
    ToolNotStartable,       // CRYPT is missing or cannot be executed
    Cancelled,              // the user pressed Cancel
    WrongPasswordOrDamaged, // authentication failed
    NotRecognised,          // the input is not an encrypted file this tool reads
    InputOutput,            // a file could not be read, written or put in place
    Refused,                // the tool refused its arguments (an empty password, a bad name)
    Crashed,                // a signal ended the tool
    Interrupted,            // the tool was interrupted by someone else's signal
    NoResultFile,           // the tool said it succeeded, yet the file is not there
    Other,                  // any other status; detail holds the tool's own line
};

struct FileCipherResult
{
    FileCipherFailure failure = FileCipherFailure::None;
    // The tool's own line (without its program-name prefix), why it could not
    // be started, or the exit status when it said nothing.
    QString detail;

    bool succeeded() const { return failure == FileCipherFailure::None; }
    // What the tool's exit status says of a run on one file.
    static FileCipherResult ofExitCode(int exitCode, const QString& detail);
    // Why no file was written, in words for a person, starting in lower case
    // so that it reads inside a sentence ("the password is wrong, or ...").
    QString failureReason() const;
};

// One file through CRYPT: "-e" writes PATH.crypt beside PATH, "-d" writes
// PATH less its ".crypt". The password goes bare, as one argument; the
// environment holds SHRED alone. The tool's progress lines are passed on as
// progressed(); its exit status and error line decide the result, and a
// success counts only when the file it names is there.
class FileCipherJob : public QObject
{
    Q_OBJECT

public:
    explicit FileCipherJob(ToolPaths tools, QObject* parent = nullptr);

    // True when the part of the path's last component after its last "."
    // is exactly "crypt" (case included). Only the name counts.
    static bool hasCryptExtension(const QString& path);
    // The file the tool writes: PATH.crypt, or PATH less its final ".crypt".
    static QString destinationPath(CipherDirection direction, const QString& path);
    // "progress <done> <total>" in decimal; anything else is no progress.
    static std::optional<FileProgress> parseProgressLine(QByteArrayView line);
    static QStringList arguments(CipherDirection direction, const QString& password,
                                 const QString& path);
    // What a run on the file does, for its progress dialog ("Encrypting “notes.txt”…").
    static QString description(CipherDirection direction, const QString& path);
    // Why the program could not be started, as plainly as the facts allow.
    static QString whyNotStarted(const ToolRunOutcome& outcome, const QString& program);

    // Runs the tool on the file and returns when it has exited. waiter: how
    // the run is waited for (shown, cancelled); without one it waits as
    // UninterruptibleWaiter does.
    FileCipherResult run(CipherDirection direction, const QString& password, const QString& path,
                         ToolRunWaiter* waiter = nullptr);

signals:
    void progressed(qint64 done, qint64 total);

private:
    ToolPaths m_tools;
};

} // namespace vornik::cipher
