#include "cipher/PrivateWorkFolder.h"

#include "cipher/ChildProcessGuard.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <linux/magic.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace vornik::cipher {

namespace {

Q_LOGGING_CATEGORY(workFolderLog, "vornik.cipher.workfolder")

const QString folderPrefix = QStringLiteral("vornik-");
const QString lockName = QStringLiteral(".lock");
// QTemporaryDir puts six ASCII letters and digits for the template's XXXXXX.
constexpr qsizetype randomNameLength = 6;

// The name a work folder is made with: the prefix and the random part. A
// plain test, not a regular expression (nor a name filter, which becomes
// one): it runs at every start, and compiling a pattern would load and warm
// up the expression engine for it.
bool isWorkFolderName(const QString& name)
{
    if (name.size() != folderPrefix.size() + randomNameLength || !name.startsWith(folderPrefix))
        return false;
    return std::all_of(name.cbegin() + folderPrefix.size(), name.cend(), [](QChar character) {
        const char16_t unit = character.unicode();
        return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') ||
               (unit >= u'0' && unit <= u'9');
    });
}

// A folder without a lock file is still being set up by its run, or a run
// that ended before locks existed left it. Only the latter is this old.
constexpr std::chrono::seconds unlockedFolderAge{60};
// SHRED overwrites a text-sized file; a run that takes this long is stuck.
constexpr std::chrono::seconds shredLimit{60};

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool isMemoryFileSystem(const QString& path)
{
    struct statfs status
    {
    };
    if (::statfs(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    return status.f_type == TMPFS_MAGIC || status.f_type == RAMFS_MAGIC;
}

// Writes zeros over the whole file through a descriptor of its own and
// flushes them to the disk.
bool overwriteInPlace(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status
    {
    };
    bool done = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    static const char zeros[64 * 1024] = {};
    for (off_t offset = 0; done && offset < status.st_size;) {
        const size_t length = size_t(std::min<off_t>(sizeof zeros, status.st_size - offset));
        const ssize_t written = ::pwrite(fd, zeros, length, offset);
        if (written < 0 && errno == EINTR)
            continue;
        done = written > 0;
        offset += written;
    }
    done = done && ::fdatasync(fd) == 0;
    ::close(fd);
    return done;
}

// Overwrites and removes one file with SHRED. It runs to its end even while
// the application quits, so it is waited for without an event loop; the file
// is small (one text) and this happens only where no memory file system is
// at hand.
bool shredWithProgram(const QString& shredProgram, const QString& path)
{
    if (shredProgram.isEmpty() || !QDir::isAbsolutePath(shredProgram))
        return false;
    QProcess shred;
    endWithThisProcess(shred);
    shred.setProcessEnvironment(QProcessEnvironment());
    shred.setProcessChannelMode(QProcess::ForwardedChannels);
    shred.start(shredProgram, {path});
    if (!shred.waitForFinished(int(std::chrono::milliseconds(shredLimit).count()))) {
        shred.kill();
        shred.waitForFinished(-1);
        return false;
    }
    return shred.exitStatus() == QProcess::NormalExit && shred.exitCode() == 0 &&
           !QFileInfo::exists(path);
}

// Overwrites every regular file in the folder except the lock, then removes
// the folder and everything in it. Symbolic links are removed, never followed.
void removeFolder(const QString& path, const QString& shredProgram)
{
    if (!isMemoryFileSystem(path)) {
        const QFileInfoList files =
            QDir(path).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
        for (const QFileInfo& file : files) {
            if (file.fileName() == lockName)
                continue;
            const QString filePath = file.absoluteFilePath();
            if (!shredWithProgram(shredProgram, filePath) && !overwriteInPlace(filePath))
                qCWarning(workFolderLog, "%s could not be overwritten before its removal",
                          qPrintable(filePath));
        }
    }
    if (!QDir(path).removeRecursively())
        qCWarning(workFolderLog, "%s could not be removed whole", qPrintable(path));
}

// Whether the path is a folder this user made as a work folder: a real
// folder (no link), the user's own, closed to everybody else.
bool looksLikeOwnWorkFolder(const QString& path)
{
    struct stat status
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    return S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() &&
           (status.st_mode & 07777) == 0700;
}

bool isOlderThan(const QString& path, std::chrono::seconds age)
{
    struct stat status
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    return std::time(nullptr) - status.st_mtime > age.count();
}

} // namespace

PrivateWorkFolder::PrivateWorkFolder(QString shredProgram, const QStringList& parents)
    : m_shredProgram(std::move(shredProgram))
{
    for (const QString& parent : parents) {
        QByteArray pathTemplate = QFile::encodeName(
            QDir(parent).absoluteFilePath(folderPrefix + QStringLiteral("XXXXXX")));
        if (!::mkdtemp(pathTemplate.data())) {
            m_errorString = QStringLiteral("%1: %2").arg(parent, systemError(errno));
            continue;
        }
        const QString path = QFile::decodeName(pathTemplate);
        // Locked before anything else goes in, and for as long as the object lives.
        const int fd = ::open(QFile::encodeName(QDir(path).filePath(lockName)).constData(),
                              O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            m_errorString = QStringLiteral("%1: %2").arg(path, systemError(errno));
            if (fd >= 0)
                ::close(fd);
            QDir(path).removeRecursively();
            continue;
        }
        m_path = path;
        m_lockDescriptor = fd;
        m_inMemory = isMemoryFileSystem(path);
        m_errorString.clear();
        return;
    }
    if (parents.isEmpty())
        m_errorString = QStringLiteral("no folder to make it in");
}

PrivateWorkFolder::~PrivateWorkFolder()
{
    if (!isValid())
        return;
    removeFolder(m_path, m_shredProgram);
    // Released last: until the folder is gone, nobody takes it for stale.
    ::close(m_lockDescriptor);
}

QString PrivateWorkFolder::filePath(const QString& name) const
{
    return QDir(m_path).filePath(name);
}

QString PrivateWorkFolder::lockFileName()
{
    return lockName;
}

QStringList PrivateWorkFolder::defaultParents()
{
    QStringList parents;
    // A relative or empty value of the variable is ignored.
    const QString runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtimeDir.isEmpty() && QDir::isAbsolutePath(runtimeDir))
        parents << runtimeDir;
    const QString sharedMemory = QStringLiteral("/dev/shm");
    if (isMemoryFileSystem(sharedMemory))
        parents << sharedMemory;
    parents << QDir::tempPath();
    parents.removeDuplicates();
    return parents;
}

QStringList PrivateWorkFolder::removeStaleFolders(const QString& shredProgram,
                                                  const QStringList& parents)
{
    QStringList removed;
    for (const QString& parent : parents) {
        // Every folder, told apart by its name here: a name filter would be
        // compiled into a regular expression.
        const QStringList names =
            QDir(parent).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QString& name : names) {
            const QString path = QDir(parent).absoluteFilePath(name);
            if (!isWorkFolderName(name) || !looksLikeOwnWorkFolder(path))
                continue;
            const int fd = ::open(QFile::encodeName(QDir(path).filePath(lockName)).constData(),
                                  O_RDWR | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0) {
                if (errno != ENOENT || !isOlderThan(path, unlockedFolderAge))
                    continue;
            } else if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                ::close(fd); // a live run holds it
                continue;
            }
            removeFolder(path, shredProgram);
            if (fd >= 0)
                ::close(fd);
            removed << path;
        }
    }
    return removed;
}

} // namespace vornik::cipher
