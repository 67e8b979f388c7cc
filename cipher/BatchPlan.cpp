#include "cipher/BatchPlan.h"

#include "cipher/NativeFileNames.h"

#include <QDir>
#include <QFileInfo>

namespace vornik::cipher {

namespace {

// Deeper than any real tree; a bound against bind-mount loops.
constexpr int maximumDepth = 256;

} // namespace

bool wouldReplace(const QString& destination)
{
    return wouldReplace(nativeFileName(destination));
}

bool wouldReplace(const QByteArray& destination)
{
    const NativeFileStatus status = statusOf(destination);
    return status.isSymLink || (status.exists && !status.isDirectory);
}

BatchPlan BatchPlan::of(CipherDirection direction, const QStringList& chosen)
{
    BatchPlan plan;
    plan.m_direction = direction;
    for (const QString& path : chosen) {
        const QFileInfo info(path); // follows a link: the user named it
        const QString absolute = info.absoluteFilePath();
        plan.m_chosen << absolute;
        if (info.isDir())
            plan.walk(absolute, 0);
        else if (info.isFile() && plan.wanted(absolute))
            plan.take(absolute, info.size());
        else if (info.isFile())
            ++plan.m_skips.wrongName;
        else if (!info.exists() && !info.isSymLink())
            ++plan.m_skips.missing;
        else if (info.isSymLink())
            ++plan.m_skips.symbolicLinks; // a link that leads nowhere
        else
            ++plan.m_skips.specialFiles;
    }
    return plan;
}

BatchPlan BatchPlan::byNames(const QStringList& chosen)
{
    BatchPlan encrypting = of(CipherDirection::Encrypt, chosen);
    if (encrypting.isEmpty() && encrypting.skips().wrongName > 0)
        return of(CipherDirection::Decrypt, chosen);
    return encrypting;
}

bool BatchPlan::wanted(const QString& path) const
{
    const bool encrypted = hasCryptExtension(path);
    return m_direction == CipherDirection::Decrypt ? encrypted : !encrypted;
}

void BatchPlan::take(const QString& path, qint64 size)
{
    // Chosen twice (a folder and a file in it): worked on once.
    if (m_taken.contains(path))
        return;
    m_taken.insert(path);
    m_runs << FileRun::of(m_direction, path);
    m_totalBytes += size;
}

void BatchPlan::walk(const QString& folder, int depth)
{
    const QDir dir(folder);
    if (depth > maximumDepth || !dir.isReadable()) {
        ++m_skips.unreadableFolders;
        return;
    }
    // System: pipes, sockets, devices and broken links are listed too, so
    // that they are counted.
    const QFileInfoList entries = dir.entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (entry.isSymLink())
            ++m_skips.symbolicLinks;
        else if (entry.isDir())
            walk(entry.absoluteFilePath(), depth + 1);
        else if (!entry.isFile())
            ++m_skips.specialFiles;
        else if (wanted(entry.absoluteFilePath()))
            take(entry.absoluteFilePath(), entry.size());
        else
            ++m_skips.wrongName;
    }
}

QStringList BatchPlan::sources() const
{
    QStringList paths;
    for (const FileRun& run : m_runs)
        paths << run.source;
    return paths;
}

QStringList BatchPlan::existingDestinations() const
{
    QStringList existing;
    for (const FileRun& run : m_runs) {
        if (wouldReplace(run.destination))
            existing << run.destination;
    }
    return existing;
}

BatchPlan BatchPlan::withoutExistingDestinations() const
{
    BatchPlan plan;
    plan.m_direction = m_direction;
    plan.m_chosen = m_chosen;
    plan.m_skips = m_skips;
    for (const FileRun& run : m_runs) {
        if (wouldReplace(run.destination))
            ++plan.m_skips.existingDestinations;
        else
            plan.take(run.source, QFileInfo(run.source).size());
    }
    return plan;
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
