#include "cipher/BatchPlan.h"

#include "cipher/NativeFileNames.h"
#include "cipher/NativeFolderWalk.h"

#include <cerrno>
#include <QSet>
#include <sys/stat.h>

namespace vornik::cipher {

namespace {

// True when the part of the path's last component after its last "." is
// exactly "crypt" (case included), as hasCryptExtension says of a shown name.
bool namedCrypt(QByteArrayView path)
{
    const QByteArrayView name = path.sliced(path.lastIndexOf('/') + 1);
    const qsizetype dot = name.lastIndexOf('.');
    return dot >= 0 && name.sliced(dot + 1) == "crypt";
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

QByteArray destinationGuess(CipherDirection direction, const QByteArray& source)
{
    if (direction == CipherDirection::Encrypt)
        return source + ".crypt";
    return namedCrypt(source) ? source.chopped(6) : source;
}

DestinationState stateHere(const QByteArray& destination)
{
    const NativeFileStatus status = statusOf(destination);
    if (status.isSymLink || (status.exists && !status.isDirectory))
        return DestinationState::Exists;
    return status.isDirectory ? DestinationState::Blocked : DestinationState::Absent;
}

// The plan's destinations and their states found here, by the names a run
// writes, for callers that do not ask CRYPT.
BatchPlan withLocalDestinations(BatchPlan plan)
{
    for (PlannedFile& file : plan.files()) {
        file.destination = destinationGuess(plan.direction(), file.source);
        file.state = stateHere(file.destination);
    }
    return plan;
}

QByteArrayList bytesOfShown(const QStringList& chosen)
{
    QByteArrayList paths;
    for (const QString& path : chosen) {
        const QByteArray found = BatchPlan::fileSystemName(path);
        paths << (found.isEmpty() ? nativeFileName(path) : found);
    }
    return paths;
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

bool wouldReplace(const QString& destination)
{
    return wouldReplace(nativeFileName(destination));
}

bool wouldReplace(const QByteArray& destination)
{
    return stateHere(destination) == DestinationState::Exists;
}

BatchPlan BatchPlan::select(const QByteArrayList& chosen, std::optional<CipherDirection> direction,
                            const Progress& progress)
{
    // Every regular file first, whatever its name; the direction decides
    // which of them are taken.
    BatchPlan all;
    for (const QByteArray& path : chosen) {
        if (progress.cancelled && progress.cancelled->load())
            break;
        all.takeChosen(path, progress);
    }

    const bool decrypting =
        direction
            ? *direction == CipherDirection::Decrypt
            : !all.m_files.isEmpty() &&
                  std::all_of(all.m_files.cbegin(), all.m_files.cend(),
                              [](const PlannedFile& file) { return namedCrypt(file.source); });
    BatchPlan plan;
    plan.m_direction = decrypting ? CipherDirection::Decrypt : CipherDirection::Encrypt;
    plan.m_chosen = all.m_chosen;
    plan.m_skips = all.m_skips;
    const QSet<QByteArray> chosenFiles(all.m_chosen.cbegin(), all.m_chosen.cend());
    for (const PlannedFile& file : std::as_const(all.m_files)) {
        if (namedCrypt(file.source) == decrypting) {
            plan.m_files << file;
            plan.m_totalBytes += file.size;
        } else if (chosenFiles.contains(file.source)) {
            plan.m_skips.add(SkipReason::WrongName, file.source);
        } else {
            plan.m_skips.add(SkipReason::WrongName);
        }
    }
    return plan;
}

void BatchPlan::takeChosen(const QByteArray& chosenPath, const Progress& progress)
{
    const QByteArray path = cleanAbsolutePath(chosenPath);
    m_chosen << path;
    if (path.size() > NativeFolderWalk::maximumPathLength) {
        m_skips.add(SkipReason::NameTooLong, path);
        return;
    }
    struct stat status
    {
    };
    // Followed where its link leads: the user named it.
    if (::stat(path.constData(), &status) != 0) {
        struct stat link
        {
        };
        const bool dangling = ::lstat(path.constData(), &link) == 0 && S_ISLNK(link.st_mode);
        m_skips.add(dangling ? SkipReason::SymbolicLink : SkipReason::Missing, path);
        return;
    }
    if (S_ISREG(status.st_mode)) {
        take(path, status.st_size);
        return;
    }
    if (!S_ISDIR(status.st_mode)) {
        m_skips.add(SkipReason::SpecialFile, path);
        return;
    }
    int found = 0;
    NativeFolderWalk::Visitor visitor;
    visitor.cancelled = progress.cancelled;
    visitor.file = [&](const QByteArray& file, qint64 size) {
        take(file, size);
        // Now and then; the listener keeps its own pace.
        if (progress.found && (++found & 0xff) == 0)
            progress.found(int(m_files.size()));
    };
    visitor.skipped = [this](SkipReason reason, const QByteArray& skipped, bool named) {
        if (named)
            m_skips.add(reason, skipped);
        else
            m_skips.add(reason);
    };
    NativeFolderWalk(std::move(visitor)).walk(path);
    if (progress.found)
        progress.found(int(m_files.size()));
}

void BatchPlan::take(const QByteArray& path, qint64 size)
{
    // Chosen twice (a folder and a file in it): worked on once.
    if (m_taken.contains(path))
        return;
    m_taken.insert(path);
    m_files << PlannedFile{path, {}, size, DestinationState::Unknown, 0, {}};
    m_totalBytes += size;
}

BatchPlan BatchPlan::ofPaths(const QByteArrayList& chosen, std::optional<CipherDirection> direction)
{
    return withLocalDestinations(select(chosen, direction));
}

BatchPlan BatchPlan::of(CipherDirection direction, const QStringList& chosen)
{
    return ofPaths(bytesOfShown(chosen), direction);
}

BatchPlan BatchPlan::byNames(const QStringList& chosen)
{
    return ofPaths(bytesOfShown(chosen), std::nullopt);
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

QStringList BatchPlan::sources() const
{
    QStringList paths;
    paths.reserve(m_files.size());
    for (const PlannedFile& file : m_files)
        paths << file.shownSource();
    return paths;
}

QList<FileRun> BatchPlan::runs() const
{
    QList<FileRun> runs;
    runs.reserve(m_files.size());
    for (const PlannedFile& file : m_files) {
        const QByteArray destination = file.destination.isEmpty()
                                           ? destinationGuess(m_direction, file.source)
                                           : file.destination;
        runs << FileRun{file.shownSource(), shownFileName(destination), m_direction, file.source,
                        destination};
    }
    return runs;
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

qsizetype BatchPlan::existingCount() const
{
    return std::count_if(m_files.cbegin(), m_files.cend(), [](const PlannedFile& file) {
        return file.state == DestinationState::Exists;
    });
}

BatchPlan BatchPlan::withoutExistingDestinations() const
{
    BatchPlan plan;
    plan.m_direction = m_direction;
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

QByteArray BatchPlan::fileSystemName(const QString& path)
{
    // Names listed or chosen as text were decoded lossily: the bytes are
    // those of the one entry that reads so. Where several do, none is
    // taken: the tool is given no name for it, and that file fails.
    const NativeNameSearch found = findShownPath(path);
    return found.found() ? found.native : QByteArray();
}

} // namespace vornik::cipher
