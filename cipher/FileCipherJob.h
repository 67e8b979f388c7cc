#pragma once

#include "cipher/CipherFailure.h"
#include "cipher/FileRun.h"
#include "cipher/ToolPaths.h"

#include <optional>
#include <QByteArrayView>
#include <QObject>
#include <QString>
#include <QStringList>

namespace vornik::cipher {

class ToolRunWaiter;

// How far a run on a file has come, in bytes of its input.
struct FileProgress
{
    qint64 done = 0;
    qint64 total = 0;

    bool operator==(const FileProgress&) const = default;
};

struct FileCipherResult
{
    CipherFailure failure = CipherFailure::None;
    // The tool's own line (without its program-name prefix), why it could not
    // be started, or the exit status when it said nothing.
    QString detail;
    // What the tool warned of on a run that succeeded (memory that could
    // not be locked), each in its own words.
    QStringList warnings;

    bool succeeded() const { return failure == CipherFailure::None; }
    // Why no file was written, in words for a person, starting in lower case
    // so that it reads inside a sentence ("the password is wrong, or ...").
    QString failureReason() const;
};

// One file through CRYPT: "-e" writes PATH.crypt beside PATH, "-d" writes
// PATH less its ".crypt" (the run's destination). The password goes bare, as one argument; the
// environment holds SHRED alone. The tool's progress lines are passed on as
// progressed(); its exit status and error line decide the result, and a
// success counts only when the file it names is there.
class FileCipherJob : public QObject
{
    Q_OBJECT

public:
    explicit FileCipherJob(ToolPaths tools, QObject* parent = nullptr);

    // "progress <done> <total>" in decimal; anything else is no progress.
    static std::optional<FileProgress> parseProgressLine(QByteArrayView line);
    static QStringList arguments(const FileRun& file, const QString& password);
    // What the tool reads on standard input: the file's name, when it is
    // not one an argument can hold; nothing otherwise.
    static QByteArray standardInput(const FileRun& file);
    // What a run on the file does, for its progress dialog ("Encrypting “notes.txt”…").
    static QString description(const FileRun& file);

    // Runs the tool on the file and returns when it has exited. waiter: how
    // the run is waited for (shown, cancelled); without one it waits as
    // UninterruptibleWaiter does.
    FileCipherResult run(const FileRun& file, const QString& password,
                         ToolRunWaiter* waiter = nullptr);

signals:
    void progressed(qint64 done, qint64 total);

private:
    ToolPaths m_tools;
};

} // namespace vornik::cipher
