#pragma once

#include "ByteStreams.h"
#include "SecretBuffer.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vornik::crypt {

// Called after every batch of input, for the progress report.
using BatchDone = std::function<void()>;

// Reads a stream in batches of whole chunks, on a thread of its own that
// keeps up to `readAhead` batches ready beyond the one in use, so that
// reading overlaps the sealing and writing of the batch before. A full batch
// holds back its last chunk, since only the next read can tell whether that
// chunk ends the stream; the held-back chunk then begins the next batch.
//
// Memory stays flat: at most readAhead + 1 buffers of one batch each. The
// first buffer is sized to the stream when that is shorter than a batch and
// grows to a batch if the stream turns out longer. Buffers are wiped when
// done (they may hold plaintext).
//
// `in` is read only by the reading thread from construction on, until the
// object is destroyed. With a `readAhead` of 0 there is no such thread: next()
// reads the batch itself, which saves starting a thread for a stream that is
// one batch long and so has nothing to overlap.
class ChunkBatches
{
public:
    ChunkBatches(ByteSource& in, std::size_t chunkSize, std::size_t chunksPerBatch,
                 std::size_t readAhead = 2);
    ~ChunkBatches();
    ChunkBatches(const ChunkBatches&) = delete;
    ChunkBatches& operator=(const ChunkBatches&) = delete;

    // Gives up the batch in use and waits for the next one.
    Status next();

    const std::uint8_t* data() const { return slots_[current_].begin; }
    // Bytes in the batch.
    std::size_t size() const { return slots_[current_].filled; }
    // True when the stream ended inside this batch: all of it is to be used,
    // and it holds the stream's last chunk.
    bool atEnd() const { return slots_[current_].atEnd; }
    // Chunks to use from a batch that is not at the end.
    std::size_t chunksBeforeEnd() const { return chunksPerBatch_ - 1; }

private:
    struct Slot
    {
        WipedBytes storage{0};
        std::uint8_t* begin = nullptr; // placed in `storage` for the reads
        std::size_t capacity = 0;
        std::size_t filled = 0;
        bool atEnd = false;
        Status status;
    };

    void readerLoop();
    void fill(Slot& slot, const Slot* previous);

    ByteSource& in_;
    const std::size_t chunkSize_;
    const std::size_t chunksPerBatch_;
    const std::size_t batchSize_;
    std::vector<Slot> slots_;
    std::deque<std::size_t> free_;
    std::deque<std::size_t> ready_;
    std::size_t current_ = 0;
    bool holding_ = false; // the consumer holds slots_[current_]
    bool inline_ = false;  // no reading thread
    bool stopping_ = false;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::thread reader_;
};

} // namespace vornik::crypt
