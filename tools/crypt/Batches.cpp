#include "Batches.h"

#include <cstring>

namespace vornik::crypt {

ChunkBatches::ChunkBatches(ByteSource& in, std::size_t chunkSize, std::size_t chunksPerBatch)
    : in_(in), chunkSize_(chunkSize), chunksPerBatch_(chunksPerBatch),
      buffer_(chunkSize * chunksPerBatch)
{
}

Status ChunkBatches::next()
{
    std::size_t carry = 0;
    if (started_) {
        const std::size_t used = chunksBeforeEnd() * chunkSize_;
        std::memmove(buffer_.data(), buffer_.data() + used, chunkSize_);
        carry = chunkSize_;
    }
    started_ = true;
    std::size_t got = 0;
    if (Status s = in_.read(buffer_.data() + carry, buffer_.size() - carry, got); !s.ok())
        return s;
    filled_ = carry + got;
    // A short read means the end.
    atEnd_ = filled_ < buffer_.size();
    return Status::success();
}

} // namespace vornik::crypt
