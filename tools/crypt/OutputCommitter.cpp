#include "OutputCommitter.h"

#include "SignalsBlockedThread.h"

#include <algorithm>
#include <utility>

namespace vornik::crypt {

OutputCommitter::OutputCommitter(std::size_t threads, std::size_t queued)
    : threadCount_(threads), queueLimit_(queued), waveSize_(std::max<std::size_t>(queued / 2, 1))
{
}

OutputCommitter::~OutputCommitter()
{
    drain();
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

void OutputCommitter::commit(std::unique_ptr<AtomicOutput> output, Placed placed)
{
    add({0, std::move(output), std::move(placed)});
}

void OutputCommitter::report(Placed placed)
{
    add({0, nullptr, std::move(placed)});
}

void OutputCommitter::add(Job job)
{
    const bool flushWaits = job.output && !job.output->folder().memoryBacked() && threadCount_ > 0;
    std::unique_lock lock(mutex_);
    job.turn = turns_++;
    if (!flushWaits && job.turn == nextTurn_) {
        lock.unlock();
        place(job, flush(job));
        return;
    }
    if (threads_.empty()) {
        for (std::size_t i = 0; i < threadCount_; ++i)
            threads_.push_back(startWithSignalsBlocked([this] { workerLoop(); }));
    }
    changed_.wait(lock, [this] { return queue_.size() < queueLimit_; });
    queue_.push_back(std::move(job));
    // The flushes wait for a wave: each makes the file system commit its
    // journal, and new files are made faster between commits than during one.
    if (turns_ - released_ >= waveSize_)
        released_ = turns_;
    lock.unlock();
    changed_.notify_all();
}

void OutputCommitter::drain()
{
    std::unique_lock lock(mutex_);
    released_ = turns_;
    changed_.notify_all();
    changed_.wait(lock, [this] { return nextTurn_ == turns_ && busy_ == 0; });
}

Status OutputCommitter::flush(Job& job)
{
    return job.output ? job.output->flush() : Status::success();
}

void OutputCommitter::place(Job& job, const Status& flushed)
{
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return nextTurn_ == job.turn; });
    }
    {
        const InterruptionsHeld held;
        Status status = flushed;
        if (status.ok() && job.output)
            status = job.output->place(AfterCommit::AllowInterruptions);
        job.placed(status);
    }
    {
        const std::lock_guard lock(mutex_);
        ++nextTurn_;
    }
    changed_.notify_all();
    // Then, the next turn free: a failed output is discarded (overwritten
    // first where it is a plaintext on a disk), and a placed one lets its
    // folder go, which flushes the folder after its last output.
    job.output.reset();
}

void OutputCommitter::workerLoop()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] {
                return stopping_ || (!queue_.empty() && queue_.front().turn < released_);
            });
            if (queue_.empty())
                return;
            job = std::move(queue_.front());
            queue_.pop_front();
            ++busy_;
        }
        changed_.notify_all();
        const Status flushed = flush(job);
        place(job, flushed);
        {
            const std::lock_guard lock(mutex_);
            --busy_;
        }
        changed_.notify_all();
    }
}

} // namespace vornik::crypt
