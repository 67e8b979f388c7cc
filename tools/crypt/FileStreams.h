#pragma once

#include "ByteStreams.h"

#include <cstdint>

namespace vornik::crypt {

// Reads an open file descriptor from a given offset. Callers read in large
// blocks, so there is no buffer of its own. Counts the bytes consumed so the
// progress report can follow.
class FileSource : public ByteSource
{
public:
    FileSource(int fd, std::uint64_t offset) : fd_(fd), offset_(offset) {}
    Status read(std::uint8_t* buffer, std::size_t size, std::size_t& got) override;
    std::uint64_t offset() const { return offset_; }

private:
    int fd_;
    std::uint64_t offset_;
};

// Writes to an open file descriptor, whole blocks at a time.
class FileSink : public ByteSink
{
public:
    explicit FileSink(int fd) : fd_(fd) {}
    Status write(const std::uint8_t* data, std::size_t size) override;
    Status finish() override { return Status::success(); }

private:
    int fd_;
};

} // namespace vornik::crypt
