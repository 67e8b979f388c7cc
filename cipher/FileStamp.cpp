/*
 * Takes a path's size, modification time and kind from one lstat() call, for comparing two stamps
 * later.
 */
#include "cipher/FileStamp.h"

#include <sys/stat.h>

namespace vornik::cipher {

qint64 modifiedOf(const struct stat& status)
{
    constexpr qint64 nanosecondsPerSecond = 1'000'000'000;
    return qint64(status.st_mtim.tv_sec) * nanosecondsPerSecond + qint64(status.st_mtim.tv_nsec);
}

std::optional<FileStamp> stampOf(const QByteArray& native)
{
    struct stat status
    {
    };
    // Any failure of lstat() gives none, not just a missing file.
    if (native.isEmpty() || ::lstat(native.constData(), &status) != 0)
        return std::nullopt;
    return FileStamp{qint64(status.st_size), modifiedOf(status), S_ISREG(status.st_mode)};
}

} // namespace vornik::cipher
