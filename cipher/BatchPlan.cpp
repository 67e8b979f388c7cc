#include "cipher/BatchPlan.h"

#include "cipher/EncryptedNames.h"
#include "cipher/FileStamp.h"
#include "cipher/NativeFileNames.h"
#include "cipher/NativeFolderWalk.h"

#include <algorithm>
#include <cerrno>
#include <QSet>
#include <sys/stat.h>

namespace vornik::cipher {

namespace {

// True when the path names an encrypted file (EncryptedNames.h), by its bytes.
bool namedEncrypted(QByteArrayView path)
{
    return encryptedExtensionLength(path) > 0;
}

// The path made absolute, without repeated or trailing slashes and without
// "." components. ".." stays: behind a link it need not lead to the parent
// the name shows.
QByteArray cleanAbsolutePath(const QByteArray& path)
{
    const QByteArray absolute = absoluteNativePath(path);
    QByteArray clean;
    clean.reserve(absolute.size());
    for (const QByteArray& part : absolute.split('/')) {
        if (part.isEmpty() || part == ".")
            continue;
        clean += '/';
        clean += part;
    }
    return clean.isEmpty() ? QByteArray("/") : clean;
}

} // namespace

void BatchSkips::add(SkipReason reason)
{
    switch (reason) {
    case SkipReason::SymbolicLink:
        ++symbolicLinks;
        break;
    case SkipReason::SpecialFile:
        ++specialFiles;
        break;
    case SkipReason::WrongName:
        ++wrongName;
        break;
    case SkipReason::UnreadableFolder:
    case SkipReason::NameTooLong:
    case SkipReason::TooDeep:
        ++unreadableFolders;
        break;
    case SkipReason::Missing:
        ++missing;
        break;
    case SkipReason::ExistingDestination:
        ++existingDestinations;
        break;
    }
}

void BatchSkips::add(SkipReason reason, const QByteArray& path)
{
    add(reason);
    if (!path.isEmpty())
        named << SkippedPath{path, reason};
}

QString PlannedFile::shownSource() const
{
    return shownFileName(source);
}

QString PlannedFile::shownDestination() const
{
    return shownFileName(destination);
}

// The state of one selection: the plan being made and how its files are
// taken.
struct BatchPlan::Selection
{
    BatchPlan plan;
    const Progress& progress;
    // Known up front (a command asked for it): files are kept or left out
    // as they are found. Else every regular file is kept until the names
    // have decided.
    std::optional<bool> decrypting;
    bool deduplicates = false;    // several paths chosen: a file may come twice
    QSet<QByteArray> taken;       // deduplicates only
    QSet<QByteArray> chosenFiles; // regular files chosen by name
    int sinceFound = 0;

    bool cancelled() const { return progress.cancelled && progress.cancelled->load(); }
    void takeChosen(const QByteArray& chosenPath);
    void take(const QByteArray& path, qint64 size, qint64 modified, bool chosenByName);
    void keep(const QByteArray& path, qint64 size, qint64 modified);
    void decide();
};

BatchPlan BatchPlan::select(const QByteArrayList& chosen, std::optional<CipherDirection> direction,
                            const Progress& progress, EncryptionFormat format)
{
    Selection selection{BatchPlan(), progress, std::nullopt, chosen.size() > 1, {}, {}, 0};
    selection.plan.m_format = format;
    if (direction) {
        selection.decrypting = *direction == CipherDirection::Decrypt;
        selection.plan.m_direction = *direction;
    }
    for (const QByteArray& path : chosen) {
        if (selection.cancelled())
            break;
        selection.takeChosen(path);
    }
    if (!direction)
        selection.decide();
    return std::move(selection.plan);
}

void BatchPlan::Selection::takeChosen(const QByteArray& chosenPath)
{
    // No name at all (one that could not be found) is not the current folder.
    if (chosenPath.isEmpty()) {
        plan.m_skips.add(SkipReason::Missing);
        return;
    }
    const QByteArray path = cleanAbsolutePath(chosenPath);
    plan.m_chosen << path;
    if (path.size() > NativeFolderWalk::maximumPathLength) {
        plan.m_skips.add(SkipReason::NameTooLong, path);
        return;
    }
    struct stat status
    {
    };
    // Followed where its link leads: the user named it.
    if (::stat(path.constData(), &status) != 0) {
        // A folder on the way that may not be looked into hides what is there.
        const bool hidden = errno == EACCES;
        struct stat link
        {
        };
        const bool dangling = ::lstat(path.constData(), &link) == 0 && S_ISLNK(link.st_mode);
        plan.m_skips.add(dangling ? SkipReason::SymbolicLink
                         : hidden ? SkipReason::UnreadableFolder
                                  : SkipReason::Missing,
                         path);
        return;
    }
    if (S_ISREG(status.st_mode)) {
        take(path, status.st_size, modifiedOf(status), true);
        return;
    }
    if (!S_ISDIR(status.st_mode)) {
        plan.m_skips.add(SkipReason::SpecialFile, path);
        return;
    }
    NativeFolderWalk::Visitor visitor;
    visitor.cancelled = progress.cancelled;
    visitor.file = [this](const QByteArray& file, qint64 size, qint64 modified) {
        take(file, size, modified, false);
    };
    visitor.skipped = [this](SkipReason reason, const QByteArray& skipped, bool named) {
        plan.m_skips.add(reason, named ? skipped : QByteArray());
    };
    NativeFolderWalk(std::move(visitor)).walk(path);
    if (progress.found)
        progress.found(int(plan.m_files.size()));
}

void BatchPlan::Selection::take(const QByteArray& path, qint64 size, qint64 modified,
                                bool chosenByName)
{
    // Chosen twice (a folder and a file in it): worked on once.
    if (deduplicates) {
        if (taken.contains(path))
            return;
        taken.insert(path);
    }
    if (!decrypting) {
        if (chosenByName)
            chosenFiles.insert(path);
        keep(path, size, modified);
    } else if (namedEncrypted(path) == *decrypting) {
        keep(path, size, modified);
        if (progress.taken)
            progress.taken(plan.m_files.constLast(), plan.m_direction);
    } else {
        plan.m_skips.add(SkipReason::WrongName, chosenByName ? path : QByteArray());
    }
    // Now and then; the listener keeps its own pace.
    if (progress.found && (++sinceFound & 0xff) == 0)
        progress.found(int(plan.m_files.size()));
}

void BatchPlan::Selection::keep(const QByteArray& path, qint64 size, qint64 modified)
{
    plan.m_files << PlannedFile{path, {}, size, modified, DestinationState::Unknown, 0, {}};
    plan.m_totalBytes += size;
}

// Decrypting when every file found is named *.crypt, else encrypting; the
// files the direction does not take are left out.
void BatchPlan::Selection::decide()
{
    QList<PlannedFile>& files = plan.m_files;
    decrypting = !files.isEmpty() &&
                 std::all_of(files.cbegin(), files.cend(),
                             [](const PlannedFile& file) { return namedEncrypted(file.source); });
    const auto left =
        std::stable_partition(files.begin(), files.end(), [this](const PlannedFile& file) {
            return namedEncrypted(file.source) == *decrypting;
        });
    for (auto file = left; file != files.end(); ++file) {
        plan.m_skips.add(SkipReason::WrongName,
                         chosenFiles.contains(file->source) ? file->source : QByteArray());
        plan.m_totalBytes -= file->size;
    }
    files.erase(left, files.end());
    plan.m_direction = *decrypting ? CipherDirection::Decrypt : CipherDirection::Encrypt;
    if (progress.taken) {
        for (const PlannedFile& file : std::as_const(files))
            progress.taken(file, plan.m_direction);
    }
}

QStringList BatchPlan::chosen() const
{
    QStringList shown;
    for (const QByteArray& path : m_chosen)
        shown << shownFileName(path);
    return shown;
}

QByteArrayList BatchPlan::sourcePaths() const
{
    QByteArrayList paths;
    paths.reserve(m_files.size());
    for (const PlannedFile& file : m_files)
        paths << file.source;
    return paths;
}

QStringList BatchPlan::existingDestinations() const
{
    QStringList existing;
    for (const PlannedFile& file : m_files) {
        if (file.state == DestinationState::Exists)
            existing << file.shownDestination();
    }
    return existing;
}

BatchPlan BatchPlan::withoutExistingDestinations() const
{
    BatchPlan plan;
    plan.m_direction = m_direction;
    plan.m_format = m_format;
    plan.m_chosen = m_chosen;
    plan.m_skips = m_skips;
    for (const PlannedFile& file : m_files) {
        if (file.state == DestinationState::Exists) {
            plan.m_skips.add(SkipReason::ExistingDestination);
            continue;
        }
        plan.m_files << file;
        plan.m_totalBytes += file.size;
    }
    return plan;
}

QList<PlannedFile> BatchPlan::refusedFiles() const
{
    QList<PlannedFile> refused;
    for (const PlannedFile& file : m_files) {
        if (file.state == DestinationState::Refused)
            refused << file;
    }
    return refused;
}

} // namespace vornik::cipher
