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
    add({0, std::move(output), std::move(placed), Status::success()});
}

void OutputCommitter::report(Placed placed)
{
    add({0, nullptr, std::move(placed), Status::success()});
}

void OutputCommitter::add(Job job)
{
    const bool flushes = job.output && !job.output->folder().memoryBacked() && threadCount_ > 0;
    if (!flushes && job.output)
        job.flushed = job.output->flush();
    std::unique_lock lock(mutex_);
    job.turn = turns_++;
    if (!flushes) {
        // Nothing to wait for: ready in its turn, placed now if that has come.
        ready_.emplace(job.turn, std::move(job));
        placeReady(lock);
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
    changed_.wait(lock, [this] { return nextTurn_ == turns_ && busy_ == 0 && !placing_; });
}

void OutputCommitter::placeReady(std::unique_lock<std::mutex>& lock)
{
    if (placing_)
        return;
    placing_ = true;
    // Jobs that become ready meanwhile are taken too: the thread that
    // readied them left them to this one.
    while (ready_.count(nextTurn_) != 0) {
        std::vector<std::unique_ptr<AtomicOutput>> placed;
        for (auto next = ready_.find(nextTurn_); next != ready_.end();
             next = ready_.find(nextTurn_)) {
            Job job = std::move(next->second);
            ready_.erase(next);
            lock.unlock();
            {
                const InterruptionsHeld held;
                Status status = job.flushed;
                if (status.ok() && job.output)
                    status = job.output->place(AfterCommit::AllowInterruptions);
                job.placed(status);
            }
            placed.push_back(std::move(job.output));
            lock.lock();
            ++nextTurn_;
        }
        // Then the outputs go: a failed one is discarded (overwritten first
        // where it is a plaintext on a disk), a placed one lets its folder
        // go, which flushes the folder after its last output.
        lock.unlock();
        placed.clear();
        lock.lock();
    }
    placing_ = false;
    changed_.notify_all();
}

void OutputCommitter::workerLoop()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] {
            return stopping_ || (!queue_.empty() && queue_.front().turn < released_);
        });
        if (queue_.empty())
            return;
        Job job = std::move(queue_.front());
        queue_.pop_front();
        ++busy_;
        lock.unlock();
        changed_.notify_all();
        job.flushed = job.output->flush();
        lock.lock();
        ready_.emplace(job.turn, std::move(job));
        placeReady(lock);
        --busy_;
        changed_.notify_all();
    }
}

} // namespace vornik::crypt
