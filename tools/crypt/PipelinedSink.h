#pragma once

#include "ByteStreams.h"
#include "SecretBuffer.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace vornik::crypt {

// Hands whole batches to a writer thread, so that writing one batch overlaps
// reading and sealing the next. Batches are written in the order submitted.
// Usage: fill buffer(size), then submit(size); at the end finish(). Buffers
// are made as they are needed, no larger than asked for (and a cache line),
// placed for the copy into the file at `next`'s offset, and wiped when done.
// With a `bufferCount` of 0 there is no writer thread: submit() writes the
// one buffer itself, for output that is one batch long.
class PipelinedSink
{
public:
    explicit PipelinedSink(ByteSink& next, std::size_t bufferCount = 3);
    ~PipelinedSink();
    PipelinedSink(const PipelinedSink&) = delete;
    PipelinedSink& operator=(const PipelinedSink&) = delete;

    // A free buffer of at least `size` bytes; waits for the writer if all are
    // queued.
    std::uint8_t* buffer(std::size_t size);
    // Queues the first `size` bytes of the buffer last returned by buffer().
    // Fails early once a write has failed.
    Status submit(std::size_t size);
    // Waits until everything is written, then finishes `next`.
    Status finish();

private:
    void writerLoop();
    void stop();

    struct Buffer
    {
        WipedBytes storage{0};
        std::uint8_t* begin = nullptr;
    };

    ByteSink& next_;
    std::uint64_t fileOffset_; // where the next submitted batch goes
    std::vector<Buffer> buffers_;
    std::deque<std::size_t> free_;
    std::deque<std::pair<std::size_t, std::size_t>> queued_; // buffer index, size
    std::size_t current_ = 0;
    std::mutex mutex_;
    std::condition_variable changed_;
    Status failure_;
    bool stopping_ = false;
    const bool inline_;
    std::thread writer_;
};

} // namespace vornik::crypt
