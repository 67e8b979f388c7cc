#include "OutputCommitter.h"

#include "SignalsBlockedThread.h"

#include <utility>

namespace vornik::crypt {

OutputCommitter::OutputCommitter(std::size_t threads, std::size_t queued)
    : threadCount_(threads), queueLimit_(queued)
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
    lock.unlock();
    changed_.notify_all();
}

void OutputCommitter::drain()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return nextTurn_ == turns_; });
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
    // A failed output is discarded here; a placed one lets its folder go.
    job.output.reset();
    {
        const std::lock_guard lock(mutex_);
        ++nextTurn_;
    }
    changed_.notify_all();
}

void OutputCommitter::workerLoop()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty())
                return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        changed_.notify_all();
        const Status flushed = flush(job);
        place(job, flushed);
    }
}

} // namespace vornik::crypt
