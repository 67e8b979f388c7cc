/*
 * Passes filled buffers from the calling thread to one writer thread and back. An index moves from
 * free_ to current_ in buffer(), to queued_ in submit(), and returns to free_ after the write. The
 * first failed write stays in failure_ and ends the writer; later submissions and finish() return
 * it.
 */
#include "PipelinedSink.h"

#include "SignalsBlockedThread.h"

#include <algorithm>

namespace vornik::crypt {

PipelinedSink::PipelinedSink(ByteSink& next, std::size_t bufferCount)
    : next_(next), fileOffset_(next.fileOffset()), buffers_(std::max<std::size_t>(bufferCount, 1)),
      inline_(bufferCount == 0)
{
    for (std::size_t i = 0; i < buffers_.size(); ++i)
        free_.push_back(i);
    if (!inline_)
        writer_ = startWithSignalsBlocked([this] { writerLoop(); });
}

PipelinedSink::~PipelinedSink()
{
    stop();
}

// Call submit() before the next buffer(): current_ holds one index, and a buffer not submitted
// never returns to free_.
std::uint8_t* PipelinedSink::buffer(std::size_t size)
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !free_.empty(); });
    current_ = free_.front();
    free_.pop_front();
    Buffer& buffer = buffers_[current_];
    buffer.begin = placeForCopy(buffer.storage, size, fileOffset_);
    return buffer.begin;
}

Status PipelinedSink::submit(std::size_t size)
{
    if (inline_) {
        free_.push_back(current_);
        if (!failure_.ok())
            return failure_;
        failure_ = next_.write(buffers_[current_].begin, size);
        fileOffset_ += size;
        return failure_;
    }
    std::lock_guard lock(mutex_);
    if (!failure_.ok()) {
        free_.push_back(current_);
        return failure_;
    }
    queued_.emplace_back(current_, size);
    fileOffset_ += size;
    changed_.notify_all();
    return Status::success();
}

Status PipelinedSink::finish()
{
    if (inline_)
        return failure_.ok() ? next_.finish() : failure_;
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return queued_.empty() || !failure_.ok(); });
    }
    // Joining first leaves `next` to this thread alone, and failure_ readable without the lock.
    stop();
    if (!failure_.ok())
        return failure_;
    return next_.finish();
}

void PipelinedSink::stop()
{
    if (inline_)
        return;
    {
        std::lock_guard lock(mutex_);
        // The destructor comes here again after finish(), and a thread can be joined only once.
        if (stopping_)
            return;
        stopping_ = true;
    }
    changed_.notify_all();
    writer_.join();
}

void PipelinedSink::writerLoop()
{
    for (;;) {
        std::pair<std::size_t, std::size_t> batch;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return stopping_ || !queued_.empty(); });
            // Stopping alone does not end the loop: batches still queued are written first, unless
            // a write failed.
            if (queued_.empty() || !failure_.ok())
                return;
            // Stays queued during the write, so an empty queue tells finish() that everything is
            // written.
            batch = queued_.front();
        }
        const Status written = next_.write(buffers_[batch.first].begin, batch.second);
        {
            std::lock_guard lock(mutex_);
            queued_.pop_front();
            // Freed even on failure, so a caller waiting in buffer() wakes and learns of it from
            // submit().
            free_.push_back(batch.first);
            if (!written.ok())
                failure_ = written;
        }
        changed_.notify_all();
    }
}

} // namespace vornik::crypt
