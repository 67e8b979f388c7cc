#pragma once

#include "ByteStreams.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace vornik::crypt {

// Reads an open file descriptor from a given offset. Callers read in large
// blocks, so there is no buffer of its own. Counts the bytes consumed so the
// progress report can follow; offset() may be asked from another thread than
// the one reading. `fileSize` is the size the file had when it was opened, for
// remainingAtMost().
class FileSource : public ByteSource
{
public:
    // With `whole`, the file's whole content read before (see readWhole()),
    // reads are served from it.
    FileSource(int fd, std::uint64_t offset, std::uint64_t fileSize,
               const std::vector<std::uint8_t>* whole = nullptr)
        : fd_(fd), offset_(offset), fileSize_(fileSize), whole_(whole)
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
    const std::vector<std::uint8_t>* whole_;
};

// Reads the whole of a file of `size` bytes into `content` with one read,
// and one more that shows the end, so that the several short reads of a
// small file's format and header cost no system call each. False (and
// `content` empty) when the file turns out longer or cannot be read: then it
// is read piece by piece.
bool readWhole(int fd, std::uint64_t size, std::vector<std::uint8_t>& content);

} // namespace vornik::crypt
