#pragma once

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace vornik::crypt {

// Puts /dev/null on every one of the standard descriptors 0, 1 and 2 that is
// closed. A program started with one of them closed would otherwise get it
// back from its next open(): lines meant for standard output or standard
// error would then land in the file it writes. False when /dev/null cannot
// be opened; the caller must then not go on.
[[nodiscard]] inline bool openMissingStandardDescriptors()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free descriptor is this one: those below are open.
        const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened != fd) {
            if (opened >= 0)
                ::close(opened);
            return false;
        }
    }
    return true;
}

} // namespace vornik::crypt
