#pragma once

#include "cipher/CipherDirection.h"
#include "cipher/FileRun.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace vornik::cipher {

// What a batch leaves out of what was chosen, by kind.
struct BatchSkips
{
    int symbolicLinks = 0;        // found inside a chosen folder; never followed
    int specialFiles = 0;         // pipes, sockets, devices
    int wrongName = 0;            // encrypting: already *.crypt; decrypting: not *.crypt
    int unreadableFolders = 0;    // folders whose entries could not be listed
    int missing = 0;              // chosen, but gone by now
    int existingDestinations = 0; // left alone at the user's word

    int total() const
    {
        return symbolicLinks + specialFiles + wrongName + unreadableFolders + missing +
               existingDestinations;
    }
    bool operator==(const BatchSkips&) const = default;
};

// The files one batch works on, each on its own: from the files and folders
// the user chose, every regular file, folders walked recursively. Decrypting
// takes the files named *.crypt, encrypting the others. Symbolic links and
// special files found in a folder are left out and counted; a file or folder
// chosen by name is taken where its link leads, as a single file always was.
// The files come in a stable order (each folder's entries by name) and each
// once, however often it was chosen.
class BatchPlan
{
public:
    BatchPlan() = default;
    static BatchPlan of(CipherDirection direction, const QStringList& chosen);
    // For files and folders named without a command (dropped, or given on
    // the command line): they are decrypted when every file among them is
    // named *.crypt, and encrypted otherwise (the *.crypt ones then skipped).
    static BatchPlan byNames(const QStringList& chosen);

    CipherDirection direction() const { return m_direction; }
    // One run for each input, in order.
    const QList<FileRun>& runs() const { return m_runs; }
    // The inputs' absolute paths, in order.
    QStringList sources() const;
    qsizetype size() const { return m_runs.size(); }
    bool isEmpty() const { return m_runs.isEmpty(); }
    // The inputs' sizes added up, when the plan was made.
    qint64 totalBytes() const { return m_totalBytes; }
    const BatchSkips& skips() const { return m_skips; }
    const QStringList& chosen() const { return m_chosen; }

    // The inputs whose destination is there already, and would be replaced.
    QStringList existingDestinations() const;
    // The same plan without the inputs whose destination is there; they are
    // counted as skipped.
    BatchPlan withoutExistingDestinations() const;

    // A path as the bytes the file system knows it by (empty when several
    // entries read as the path). Every path of a batch that crosses to the
    // cipher program passes through here.
    static QByteArray fileSystemName(const QString& path);

private:
    void take(const QString& path, qint64 size);
    void walk(const QString& folder, int depth);
    bool wanted(const QString& path) const;

    CipherDirection m_direction = CipherDirection::Encrypt;
    QStringList m_chosen;
    QList<FileRun> m_runs;
    QSet<QString> m_taken; // the sources in m_runs
    qint64 m_totalBytes = 0;
    BatchSkips m_skips;
};

// Whether something is at the destination that a run would replace. A
// folder of that name is not offered for replacing: the run fails on it
// and says so.
bool wouldReplace(const QString& destination);
bool wouldReplace(const QByteArray& destination);

} // namespace vornik::cipher
