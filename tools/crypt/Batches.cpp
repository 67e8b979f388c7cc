#include "Batches.h"

#include <cstring>

namespace vornik::crypt {

ChunkBatches::ChunkBatches(ByteSource& in, std::size_t chunkSize, std::size_t chunksPerBatch)
    : in_(in), chunkSize_(chunkSize), chunksPerBatch_(chunksPerBatch),
      batchSize_(chunkSize * chunksPerBatch), buffer_(0)
{
}

Status ChunkBatches::next()
{
    std::size_t carry = 0;
    if (started_) {
        const std::size_t used = chunksBeforeEnd() * chunkSize_;
        std::memmove(buffer_.data(), buffer_.data() + used, chunkSize_);
        carry = chunkSize_;
    } else {
        // One byte more than the stream holds, so that reading it all is a
        // short read.
        const std::optional<std::uint64_t> remaining = in_.remainingAtMost();
        buffer_.resize(remaining && *remaining < batchSize_
                           ? static_cast<std::size_t>(*remaining) + 1
                           : batchSize_);
    }
    started_ = true;
    filled_ = carry;
    for (;;) {
        std::size_t got = 0;
        if (Status s = in_.read(buffer_.data() + filled_, buffer_.size() - filled_, got); !s.ok())
            return s;
        filled_ += got;
        // A short read means the end.
        if (filled_ < buffer_.size() || buffer_.size() == batchSize_)
            break;
        // The stream is longer than it said (a file that grew): read on into
        // a whole batch.
        buffer_.resize(batchSize_);
    }
    atEnd_ = filled_ < buffer_.size();
    return Status::success();
}

} // namespace vornik::crypt
