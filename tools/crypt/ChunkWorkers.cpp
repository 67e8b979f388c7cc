#include "ChunkWorkers.h"

#include "SignalsBlockedThread.h"

#include <algorithm>

namespace vornik::crypt {

ChunkWorkers::ChunkWorkers(std::size_t count)
{
    for (std::size_t worker = 1; worker < std::max<std::size_t>(count, 1); ++worker)
        threads_.push_back(startWithSignalsBlocked([this, worker] { workerLoop(worker); }));
}

ChunkWorkers::~ChunkWorkers()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& thread : threads_)
        thread.join();
}

std::size_t ChunkWorkers::suggestedCount()
{
    // With reading and writing on threads of their own, the single write into
    // the output file is the limit: one core seals AES-256-GCM at about the
    // speed a tmpfs file is written, and more than four sealing threads
    // showed no gain on a 16-core machine, only more threads competing with
    // the reader and the writer.
    const unsigned hardware = std::thread::hardware_concurrency();
    return std::clamp<std::size_t>(hardware, 1, 4);
}

void ChunkWorkers::run(std::size_t items, const Job& job)
{
    if (threads_.empty() || items < 2) {
        for (std::size_t i = 0; i < items; ++i)
            job(i, 0);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        job_ = &job;
        items_ = items;
        next_.store(0);
        busy_ = threads_.size();
        ++generation_;
    }
    wake_.notify_all();
    takeItems(0);
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return busy_ == 0; });
    job_ = nullptr;
}

void ChunkWorkers::workerLoop(std::size_t worker)
{
    std::uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
            if (stopping_)
                return;
            seen = generation_;
        }
        takeItems(worker);
        {
            std::lock_guard lock(mutex_);
            --busy_;
        }
        done_.notify_one();
    }
}

void ChunkWorkers::takeItems(std::size_t worker)
{
    for (;;) {
        const std::size_t i = next_.fetch_add(1);
        if (i >= items_)
            return;
        (*job_)(i, worker);
    }
}

} // namespace vornik::crypt
