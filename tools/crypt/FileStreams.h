#pragma once

#include "ByteStreams.h"

#include <atomic>
#include <cstdint>

namespace vornik::crypt {

// Reads an open file descriptor from a given offset. Callers read in large
// blocks, so there is no buffer of its own. Counts the bytes consumed so the
// progress report can follow; offset() may be asked from another thread than
// the one reading. `fileSize` is the size the file had when it was opened, for
// remainingAtMost().
class FileSource : public ByteSource
{
public:
    FileSource(int fd, std::uint64_t offset, std::uint64_t fileSize)
        : fd_(fd), offset_(offset), fileSize_(fileSize)
    {
    }
    Status read(std::uint8_t* buffer, std::size_t size, std::size_t& got) override;
    std::optional<std::uint64_t> remainingAtMost() const override;
    std::uint64_t offset() const { return offset_.load(std::memory_order_relaxed); }
    std::uint64_t fileOffset() const override { return offset(); }

private:
    int fd_;
    std::atomic<std::uint64_t> offset_;
    std::uint64_t fileSize_;
};

} // namespace vornik::crypt
