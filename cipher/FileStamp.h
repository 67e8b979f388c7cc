#pragma once

#include <optional>
#include <QByteArray>
#include <QtGlobal>

struct stat;

namespace vornik::cipher {

// What tells a file changed since it was looked at: its size and its last
// modification, in nanoseconds since the epoch.
struct FileStamp
{
    qint64 size = 0;
    qint64 modified = 0;
    bool isRegularFile = false;

    bool operator==(const FileStamp&) const = default;
};

// The last modification a stat call reported, in nanoseconds since the epoch.
qint64 modifiedOf(const struct stat& status);

// The stamp of what is at the path, a link itself rather than where it
// leads; none when nothing is there.
std::optional<FileStamp> stampOf(const QByteArray& native);

} // namespace vornik::cipher
