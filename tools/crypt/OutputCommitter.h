#pragma once

#include "AtomicOutput.h"
#include "Status.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace vornik::crypt {

// Puts the written outputs of a run of several files in place, and reports
// every file's outcome, in the order they are handed over. An output is
// flushed to disk before it is placed, so that its content is durable before
// its name appears. On a disk a flush waits for the journal: outputs are
// flushed in waves of half the queue, all of a wave at once on threads of
// their own, which lets the file system commit them together (and leaves
// the journal alone meanwhile, so the next files are made fast); each is
// placed as soon as the ones before it are.
// Where nothing waits (an output in a memory-backed folder, an outcome with
// no output, none pending before it), the calling thread does it at once.
class OutputCommitter
{
public:
    // Called with interruptions held, once the output is in place or has
    // failed to be, or at once for an outcome without an output; one call at
    // a time, in the order of commit() and report().
    using Placed = std::function<void(const Status&)>;

    explicit OutputCommitter(std::size_t threads = 16, std::size_t queued = 32);
    ~OutputCommitter();
    OutputCommitter(const OutputCommitter&) = delete;
    OutputCommitter& operator=(const OutputCommitter&) = delete;

    // Takes the output; waits while `queued` outputs are waiting already.
    void commit(std::unique_ptr<AtomicOutput> output, Placed placed);
    // An outcome with nothing to place (a file that failed), reported in its
    // turn: `placed` gets success.
    void report(Placed placed);
    // Waits until every output taken is placed or has failed.
    void drain();

private:
    struct Job
    {
        std::uint64_t turn = 0;
        std::unique_ptr<AtomicOutput> output;
        Placed placed;
        Status flushed;
    };

    void add(Job job);
    // With the lock held: while the next turn's job is ready and no thread
    // places, places it and those ready after it, in order.
    void placeReady(std::unique_lock<std::mutex>& lock);
    void workerLoop();

    const std::size_t threadCount_;
    const std::size_t queueLimit_;
    const std::size_t waveSize_;
    std::vector<std::thread> threads_;   // started on first need
    std::deque<Job> queue_;              // outputs waiting to be flushed
    std::map<std::uint64_t, Job> ready_; // flushed, or nothing to flush
    std::uint64_t turns_ = 0;            // handed out
    std::uint64_t nextTurn_ = 0;         // the next to be placed
    std::uint64_t released_ = 0;         // turns below it may be flushed
    std::size_t busy_ = 0;               // taken by a thread, not yet let go
    bool placing_ = false;
    bool stopping_ = false;
    std::mutex mutex_;
    std::condition_variable changed_;
};

} // namespace vornik::crypt
