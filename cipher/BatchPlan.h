#pragma once

#include "cipher/CipherDirection.h"
#include "cipher/EncryptionFormat.h"

#include <atomic>
#include <functional>
#include <optional>
#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QString>
#include <QStringList>

namespace vornik::cipher {

// Why something chosen, or found in a chosen folder, is not worked on.
enum class SkipReason
{
    SymbolicLink,     // found inside a chosen folder (never followed), or a chosen link to nothing
    SpecialFile,      // a pipe, socket or device
    WrongName,        // encrypting: already *.crypt; decrypting: not *.crypt
    UnreadableFolder, // a folder whose entries could not be listed
    Missing,          // chosen, or listed, but gone by the time it was looked at
    NameTooLong,      // a path longer than the system can open
    TooDeep,          // a folder nested deeper than any real tree goes
    ExistingDestination, // left alone at the user's word
};

// A skip that names its file or folder.
struct SkippedPath
{
    QByteArray path; // the file system's bytes
    SkipReason reason = SkipReason::Missing;

    bool operator==(const SkippedPath&) const = default;
};

// What a batch leaves out of what was chosen, by kind. Every name that is
// not taken is counted here, never dropped silently.
struct BatchSkips
{
    int symbolicLinks = 0;
    int specialFiles = 0;
    int wrongName = 0;
    int unreadableFolders = 0; // folders not listed: unreadable, too deep, name too long
    int missing = 0;
    int existingDestinations = 0;
    // The skips worth naming: every path chosen by name that was skipped,
    // and every folder or name that could not be taken. Files left out by
    // their kind or name inside a folder are only counted.
    QList<SkippedPath> named;

    void add(SkipReason reason);
    // Counted, and named unless the path is empty.
    void add(SkipReason reason, const QByteArray& path);
    int total() const
    {
        return symbolicLinks + specialFiles + wrongName + unreadableFolders + missing +
               existingDestinations;
    }
    bool operator==(const BatchSkips&) const = default;
};

// What the file system holds where a file's result would go, as CRYPT's
// plan-only call reported it.
enum class DestinationState
{
    Unknown, // not asked yet
    Absent,  // nothing there
    Exists,  // a file (or a link) the run would replace
    Blocked, // something the run cannot replace (a folder); the run fails on it
    Refused, // CRYPT would refuse this file at once (see refusal)
};

// One file of a batch.
struct PlannedFile
{
    QByteArray source; // absolute, the file system's bytes
    // The file the run would write, as CRYPT named it; empty while unknown.
    QByteArray destination;
    qint64 size = 0; // when it was planned
    // Its last modification when it was planned, in nanoseconds since the
    // epoch: with the size, what tells a file changed since.
    qint64 modified = 0;
    DestinationState state = DestinationState::Unknown;
    // Refused only: CRYPT's exit status for the file and its own reason.
    int refusalStatus = 0;
    QString refusal;

    bool operator==(const PlannedFile&) const = default;
    QString shownSource() const;
    QString shownDestination() const;
};

// How a planning under way is followed and stopped.
struct PlanProgress
{
    // Polled while the folders are walked; true stops the walk.
    const std::atomic<bool>* cancelled = nullptr;
    // Told the number of files found so far, now and then.
    std::function<void(int filesFound)> found;
    // Told each file of the plan, in order, as soon as it is certain to be
    // in it: while the walk goes on when the direction was asked for, after
    // the walk when the names decide it.
    std::function<void(const PlannedFile& file, CipherDirection direction)> taken;
};

// The files one batch works on, each on its own: from the files and folders
// the user chose, every regular file, folders walked recursively. Decrypting
// takes the files named *.crypt, encrypting the others. Symbolic links and
// special files found in a folder are left out and counted; a file or folder
// chosen by name is taken where its link leads. The files come in a stable
// order (each folder's entries by their bytes) and each once, however often
// it was chosen. A single file is a batch of one. Plain and copyable: made
// on a worker (PlanJob), handed to the window.
class BatchPlan
{
public:
    BatchPlan() = default;

    // The one decision of what a choice means: given the chosen paths (the
    // file system's bytes; relative ones count from the current folder) and
    // the direction a command asked for, or none (a drop, the command line),
    // the direction and the files. Without a direction the files are
    // decrypted when every one of them is named as encrypted (*.crypt,
    // *.age), and encrypted otherwise (those then skipped); a folder is
    // walked either way. Reads the file system: run it off the GUI thread (PlanJob does).
    // The destinations stay Unknown: CRYPT names them (CryptPlanCall).
    using Progress = PlanProgress;
    // `format`: what an encryption writes, which names its destinations.
    static BatchPlan select(const QByteArrayList& chosen, std::optional<CipherDirection> direction,
                            const Progress& progress = {},
                            EncryptionFormat format = EncryptionFormat::Native);

    CipherDirection direction() const { return m_direction; }
    // What an encryption writes; decrypting reads either format.
    EncryptionFormat format() const { return m_format; }
    const QList<PlannedFile>& files() const { return m_files; }
    QList<PlannedFile>& files() { return m_files; }
    qsizetype size() const { return m_files.size(); }
    bool isEmpty() const { return m_files.isEmpty(); }
    // The sizes added up, when the plan was made.
    qint64 totalBytes() const { return m_totalBytes; }
    const BatchSkips& skips() const { return m_skips; }
    // What the user chose, absolute, as bytes and as shown.
    const QByteArrayList& chosenPaths() const { return m_chosen; }
    QStringList chosen() const;
    // The sources' bytes, in order: what CRYPT is given.
    QByteArrayList sourcePaths() const;

    // The files whose destination exists and would be replaced, by their
    // destinations as shown.
    QStringList existingDestinations() const;
    // The same plan without those files; they are counted as skipped.
    BatchPlan withoutExistingDestinations() const;
    // The files CRYPT said it would refuse at once.
    QList<PlannedFile> refusedFiles() const;

private:
    struct Selection;

    CipherDirection m_direction = CipherDirection::Encrypt;
    EncryptionFormat m_format = EncryptionFormat::Native;
    QByteArrayList m_chosen;
    QList<PlannedFile> m_files;
    qint64 m_totalBytes = 0;
    BatchSkips m_skips;
};

} // namespace vornik::cipher
