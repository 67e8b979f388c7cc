#include "FileStreams.h"

#include <cerrno>
#include <unistd.h>

namespace vornik::crypt {

Status FileSource::read(std::uint8_t* buffer, std::size_t size, std::size_t& got)
{
    got = 0;
    std::uint64_t offset = offset_.load(std::memory_order_relaxed);
    while (got < size) {
        const ssize_t n = ::pread(fd_, buffer + got, size - got, static_cast<off_t>(offset));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return systemError("cannot read the input", errno);
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
        offset += static_cast<std::uint64_t>(n);
        offset_.store(offset, std::memory_order_relaxed);
    }
    return Status::success();
}

std::optional<std::uint64_t> FileSource::remainingAtMost() const
{
    // A file that grew since it was opened is still read to its end, in
    // buffers that grow with it.
    const std::uint64_t offset = offset_.load(std::memory_order_relaxed);
    return offset < fileSize_ ? fileSize_ - offset : 0;
}

} // namespace vornik::crypt
