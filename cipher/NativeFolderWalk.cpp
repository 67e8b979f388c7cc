#include "cipher/NativeFolderWalk.h"

#include "cipher/FileStamp.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <QList>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vornik::cipher {

namespace {

struct Entry
{
    QByteArray name;
    unsigned char type = DT_UNKNOWN;
};

// The entries of an open folder other than . and .., in the order of their
// bytes. False when the folder cannot be listed.
bool listEntries(int folderDescriptor, std::vector<Entry>& entries)
{
    // The stream takes its own descriptor: the caller's stays open for the
    // look at each entry and for opening the sub-folders.
    const int listing = ::fcntl(folderDescriptor, F_DUPFD_CLOEXEC, 0);
    if (listing < 0)
        return false;
    DIR* const directory = ::fdopendir(listing);
    if (!directory) {
        ::close(listing);
        return false;
    }
    bool complete = true;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(directory);
        if (!entry) {
            complete = errno == 0;
            break;
        }
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        entries.push_back({QByteArray(name), entry->d_type});
    }
    ::closedir(directory);
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return complete;
}

unsigned char typeOf(mode_t mode)
{
    if (S_ISREG(mode))
        return DT_REG;
    if (S_ISDIR(mode))
        return DT_DIR;
    if (S_ISLNK(mode))
        return DT_LNK;
    return DT_FIFO; // any special file
}

} // namespace

void NativeFolderWalk::walk(const QByteArray& folder)
{
    // The chosen folder is followed where its link leads.
    const int descriptor = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        m_visitor.skipped(errno == ENOENT ? SkipReason::Missing : SkipReason::UnreadableFolder,
                          folder, true);
        return;
    }
    walkOpened(descriptor, folder.endsWith('/') ? folder.chopped(1) : folder, 0);
}

// Takes ownership of folderDescriptor.
void NativeFolderWalk::walkOpened(int folderDescriptor, const QByteArray& path, int depth)
{
    std::vector<Entry> entries;
    if (!listEntries(folderDescriptor, entries)) {
        ::close(folderDescriptor);
        m_visitor.skipped(SkipReason::UnreadableFolder, path, true);
        return;
    }
    for (const Entry& entry : entries) {
        if (isCancelled())
            break;
        const QByteArray entryPath = path + '/' + entry.name;
        unsigned char type = entry.type;
        qint64 size = 0;
        qint64 modified = 0;
        // A regular file's size, and any entry whose kind the listing did
        // not say, are looked at without following a link.
        if (type == DT_REG || type == DT_UNKNOWN) {
            struct stat status
            {
            };
            if (::fstatat(folderDescriptor, entry.name.constData(), &status, AT_SYMLINK_NOFOLLOW) !=
                0) {
                if (errno == ENOENT) {
                    m_visitor.skipped(SkipReason::Missing, entryPath, false);
                    continue;
                }
                // The folder can be listed but its entries not looked at.
                m_visitor.skipped(SkipReason::UnreadableFolder, path, true);
                break;
            }
            type = typeOf(status.st_mode);
            size = status.st_size;
            modified = modifiedOf(status);
        }
        if (type == DT_LNK) {
            m_visitor.skipped(SkipReason::SymbolicLink, entryPath, false);
        } else if (type == DT_DIR) {
            if (depth + 1 > maximumDepth) {
                m_visitor.skipped(SkipReason::TooDeep, entryPath, true);
                continue;
            }
            if (entryPath.size() > maximumPathLength) {
                m_visitor.skipped(SkipReason::NameTooLong, entryPath, true);
                continue;
            }
            const int child = ::openat(folderDescriptor, entry.name.constData(),
                                       O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child >= 0)
                walkOpened(child, entryPath, depth + 1);
            else if (errno == ELOOP || errno == ENOTDIR) // replaced by a link or a file
                m_visitor.skipped(SkipReason::SymbolicLink, entryPath, false);
            else if (errno == ENOENT)
                m_visitor.skipped(SkipReason::Missing, entryPath, false);
            else
                m_visitor.skipped(SkipReason::UnreadableFolder, entryPath, true);
        } else if (type == DT_REG) {
            if (entryPath.size() > maximumPathLength)
                m_visitor.skipped(SkipReason::NameTooLong, entryPath, true);
            else
                m_visitor.file(entryPath, size, modified);
        } else {
            m_visitor.skipped(SkipReason::SpecialFile, entryPath, false);
        }
    }
    ::close(folderDescriptor);
}

} // namespace vornik::cipher
