/*
 * Serves sequential reads from an in-memory copy of a file or through pread at a position the
 * source keeps itself, so the descriptor's own file position never moves. readWhole() fills such a
 * copy through a temporary source.
 */
#include "FileStreams.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace vornik::crypt {

Status FileSource::read(std::uint8_t* buffer, std::size_t size, std::size_t& got)
{
    got = 0;
    std::uint64_t offset = offset_.load(std::memory_order_relaxed);
    if (whole_ != nullptr) {
        // At or past the end `got` stays 0; without this test the unsigned subtraction would wrap.
        if (offset < whole_->size())
            got = static_cast<std::size_t>(std::min<std::uint64_t>(size, whole_->size() - offset));
        if (got > 0)
            std::memcpy(buffer, whole_->data() + offset, got);
        offset_.store(offset + got, std::memory_order_relaxed);
        return Status::success();
    }
    // pread may return less than asked, so a short count with success means end of file, which
    // mostlyText() relies on.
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

bool readWhole(int fd, std::uint64_t size, std::vector<std::uint8_t>& content)
{
    // For size 100 the buffer holds 101: reading 101 bytes shows growth and fails, while a
    // shrunken file is accepted at its shorter length.
    content.resize(static_cast<std::size_t>(size) + 1);
    FileSource source(fd, 0, size);
    std::size_t got = 0;
    if (!source.read(content.data(), content.size(), got).ok() || got > size) {
        content.clear();
        return false;
    }
    content.resize(got);
    return true;
}

std::optional<std::uint64_t> FileSource::remainingAtMost() const
{
    // A file that grew since it was opened is still read to its end, in
    // buffers that grow with it.
    const std::uint64_t offset = offset_.load(std::memory_order_relaxed);
    return offset < fileSize_ ? fileSize_ - offset : 0;
}

} // namespace vornik::crypt
