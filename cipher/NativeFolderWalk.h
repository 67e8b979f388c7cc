#pragma once

#include "cipher/BatchPlan.h"

#include <atomic>
#include <functional>
#include <QByteArray>

namespace vornik::cipher {

// Walks a folder and its sub-folders by the file system's bytes, so that
// every name is seen as it is, UTF-8 or not. The folder itself is followed
// where its link leads (the user named it); inside it no link is ever
// followed, and each sub-folder is opened relative to its parent without
// following a link put there meanwhile. Each folder's entries come in the
// order of their bytes, a sub-folder's files where it comes.
class NativeFolderWalk
{
public:
    struct Visitor
    {
        // A regular file: its path (folder/.../name), size and last
        // modification (nanoseconds since the epoch).
        std::function<void(const QByteArray& path, qint64 size, qint64 modified)> file;
        // Something not taken; named says whether the path is worth naming
        // to the user (a folder or name that could not be taken) or is only
        // counted (a link, a special file).
        std::function<void(SkipReason reason, const QByteArray& path, bool named)> skipped;
        // Polled between entries; true stops the walk.
        const std::atomic<bool>* cancelled = nullptr;
    };

    // Deeper than any real tree; a bound against bind-mount loops.
    static constexpr int maximumDepth = 256;
    // A path the system cannot open (PATH_MAX with its terminating NUL).
    static constexpr qsizetype maximumPathLength = 4095;

    explicit NativeFolderWalk(Visitor visitor) : m_visitor(std::move(visitor)) {}

    // Walks folder, a path that names a folder.
    void walk(const QByteArray& folder);

private:
    void walkOpened(int folderDescriptor, const QByteArray& path, int depth);
    bool isCancelled() const { return m_visitor.cancelled && m_visitor.cancelled->load(); }

    Visitor m_visitor;
};

} // namespace vornik::cipher
