#pragma once

#include <QString>
#include <QStringList>

namespace vornik::cipher {

// A folder of its own for the temporary files of one run, readable and
// writable by the user alone (mode 0700, made with mkdtemp). Fixed file names
// inside it cannot be planted or linked by anyone else. It goes, with
// everything in it, when the object goes.
//
// The folder is made on a memory file system when there is one (the per-user
// runtime folder, else /dev/shm), so that the text in it never reaches a
// disk. Only where there is none does it go to the system temporary folder;
// its files are then overwritten (with SHRED, else in place) before they are
// removed, so that the text does not stay readable in the disk's free blocks.
//
// While the object lives it holds an exclusive lock on a file inside the
// folder. A folder whose lock anyone can take belongs to no live run: an
// instance that was killed left it behind, and removeStaleFolders() removes
// it at the next start.
class PrivateWorkFolder
{
public:
    // shredProgram: absolute path of SHRED, used where the folder is on a
    // disk. parents: where the folder may be made, best first.
    explicit PrivateWorkFolder(QString shredProgram = {},
                               const QStringList& parents = defaultParents());
    ~PrivateWorkFolder();
    PrivateWorkFolder(const PrivateWorkFolder&) = delete;
    PrivateWorkFolder& operator=(const PrivateWorkFolder&) = delete;

    bool isValid() const { return !m_path.isEmpty(); }
    QString path() const { return m_path; }
    QString filePath(const QString& name) const;
    // Why the folder could not be made.
    QString errorString() const { return m_errorString; }
    // Whether the folder lies on a memory file system.
    bool isInMemory() const { return m_inMemory; }

    // $XDG_RUNTIME_DIR when it is an absolute path, /dev/shm when it is a
    // memory file system, and the system temporary folder.
    static QStringList defaultParents();

    // Removes every folder under the parents that such an object made and
    // that no live run holds any longer, files overwritten as the folder's
    // own removal would. Returns the paths removed.
    static QStringList removeStaleFolders(const QString& shredProgram,
                                          const QStringList& parents = defaultParents());

    // The name of the lock file inside every folder.
    static QString lockFileName();

private:
    QString m_path;
    QString m_errorString;
    QString m_shredProgram;
    int m_lockDescriptor = -1;
    bool m_inMemory = false;
};

} // namespace vornik::cipher
