#include "Batches.h"

#include "SignalsBlockedThread.h"

#include <algorithm>
#include <cstring>

namespace vornik::crypt {

ChunkBatches::ChunkBatches(ByteSource& in, std::size_t chunkSize, std::size_t chunksPerBatch,
                           std::size_t readAhead)
    : in_(in), chunkSize_(chunkSize), chunksPerBatch_(chunksPerBatch),
      batchSize_(chunkSize * chunksPerBatch), slots_(std::max<std::size_t>(readAhead + 1, 2)),
      inline_(readAhead == 0)
{
    if (inline_)
        return;
    for (std::size_t i = 0; i < slots_.size(); ++i)
        free_.push_back(i);
    reader_ = startWithSignalsBlocked([this] { readerLoop(); });
}

ChunkBatches::~ChunkBatches()
{
    if (inline_)
        return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    reader_.join();
}

Status ChunkBatches::next()
{
    if (inline_) {
        // Two slots in turn: the one in use gives the next its held-back chunk.
        const Slot* previous = holding_ ? &slots_[current_] : nullptr;
        const std::size_t index = holding_ ? 1 - current_ : 0;
        fill(slots_[index], previous);
        current_ = index;
        holding_ = true;
        return slots_[current_].status;
    }
    std::unique_lock lock(mutex_);
    if (holding_) {
        free_.push_back(current_);
        holding_ = false;
        changed_.notify_all();
    }
    changed_.wait(lock, [this] { return !ready_.empty(); });
    current_ = ready_.front();
    ready_.pop_front();
    holding_ = true;
    return slots_[current_].status;
}

void ChunkBatches::readerLoop()
{
    const Slot* previous = nullptr;
    for (;;) {
        std::size_t index = 0;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return stopping_ || !free_.empty(); });
            if (stopping_)
                return;
            index = free_.front();
            free_.pop_front();
        }
        // The slot is this thread's alone until it is queued; the previous
        // one is queued or in use, and both sides only read it.
        Slot& slot = slots_[index];
        fill(slot, previous);
        const bool last = slot.atEnd || !slot.status.ok();
        {
            std::lock_guard lock(mutex_);
            ready_.push_back(index);
        }
        changed_.notify_all();
        if (last)
            return;
        previous = &slot;
    }
}

void ChunkBatches::fill(Slot& slot, const Slot* previous)
{
    // The batch's first byte lies `carry` bytes before the next one read.
    std::size_t carry = 0;
    const std::uint64_t readFrom = in_.fileOffset();
    if (previous != nullptr) {
        carry = chunkSize_;
        slot.capacity = batchSize_;
        slot.begin = placeForCopy(slot.storage, slot.capacity, readFrom - carry);
        const std::size_t used = chunksBeforeEnd() * chunkSize_;
        std::memcpy(slot.begin, previous->begin + used, chunkSize_);
    } else {
        // One byte more than the stream holds, so that reading it all is a
        // short read.
        const std::optional<std::uint64_t> remaining = in_.remainingAtMost();
        slot.capacity = remaining && *remaining < batchSize_
                            ? static_cast<std::size_t>(*remaining) + 1
                            : batchSize_;
        slot.begin = placeForCopy(slot.storage, slot.capacity, readFrom);
    }
    slot.filled = carry;
    for (;;) {
        std::size_t got = 0;
        slot.status = in_.read(slot.begin + slot.filled, slot.capacity - slot.filled, got);
        if (!slot.status.ok())
            return;
        slot.filled += got;
        // A short read means the end.
        if (slot.filled < slot.capacity || slot.capacity == batchSize_)
            break;
        // The stream is longer than it said (a file that grew): read on into
        // a whole batch.
        WipedBytes larger(0);
        std::uint8_t* const begin = placeForCopy(larger, batchSize_, readFrom - carry);
        std::memcpy(begin, slot.begin, slot.filled);
        slot.storage.swap(larger);
        slot.begin = begin;
        slot.capacity = batchSize_;
    }
    slot.atEnd = slot.filled < slot.capacity;
}

} // namespace vornik::crypt
