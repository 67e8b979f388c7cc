/*
 * In-memory ends for the stream interfaces: a source that hands out a byte range piece by piece,
 * and a sink that appends to a vector and records that it was finished.
 */
#pragma once

#include "ByteStreams.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace vornik::crypt {

// Reads bytes held in memory: for tests and fuzzing of the decoders.
class MemorySource : public ByteSource
{
public:
    MemorySource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    Status read(std::uint8_t* buffer, std::size_t size, std::size_t& got) override
    {
        // offset_ never passes size_, so the subtraction cannot wrap. Ten bytes read four at a
        // time give 4, 4, 2, then 0 with success, which marks the end.
        got = std::min(size, size_ - offset_);
        if (got > 0)
            std::memcpy(buffer, data_ + offset_, got);
        offset_ += got;
        return Status::success();
    }
    std::optional<std::uint64_t> remainingAtMost() const override { return size_ - offset_; }

private:
    // Not owned: the bytes must outlive the source.
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t offset_ = 0;
};

// Collects what is written to it.
class MemorySink : public ByteSink
{
public:
    Status write(const std::uint8_t* data, std::size_t size) override
    {
        bytes.insert(bytes.end(), data, data + size);
        return Status::success();
    }
    Status finish() override
    {
        finished = true;
        return Status::success();
    }

    std::vector<std::uint8_t> bytes;
    bool finished = false;
};

} // namespace vornik::crypt
