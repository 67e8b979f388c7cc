#pragma once

#include "ByteStreams.h"
#include "SecretBuffer.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace vornik::crypt {

// Called after every batch of input, for the progress report.
using BatchDone = std::function<void()>;

// Reads a stream in batches of whole chunks. A full batch holds back its last
// chunk, since only the next read can tell whether that chunk ends the
// stream; the held-back chunk then begins the next batch. The buffer is sized
// to the stream when that is shorter than a batch, grows to a batch if the
// stream turns out longer, and is wiped when done (it may hold plaintext).
class ChunkBatches
{
public:
    ChunkBatches(ByteSource& in, std::size_t chunkSize, std::size_t chunksPerBatch);

    // Reads the next batch.
    Status next();

    const std::uint8_t* data() { return buffer_.data(); }
    // Bytes in the batch.
    std::size_t size() const { return filled_; }
    // True when the stream ended inside this batch: all of it is to be used,
    // and it holds the stream's last chunk.
    bool atEnd() const { return atEnd_; }
    // Chunks to use from a batch that is not at the end.
    std::size_t chunksBeforeEnd() const { return chunksPerBatch_ - 1; }

private:
    ByteSource& in_;
    const std::size_t chunkSize_;
    const std::size_t chunksPerBatch_;
    const std::size_t batchSize_;
    WipedBytes buffer_;
    std::size_t filled_ = 0;
    bool atEnd_ = false;
    bool started_ = false;
};

} // namespace vornik::crypt
