#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vornik::crypt {

// A small fixed pool that runs one job over the chunks of a batch. The
// calling thread takes part, so a pool of one worker is plain sequential
// work. Workers block every signal: the interruption handler runs on the
// main thread only.
class ChunkWorkers
{
public:
    // job(index, worker): worker is 0..count()-1, so each can keep its own
    // cipher context.
    using Job = std::function<void(std::size_t index, std::size_t worker)>;

    explicit ChunkWorkers(std::size_t count);
    ~ChunkWorkers();
    ChunkWorkers(const ChunkWorkers&) = delete;
    ChunkWorkers& operator=(const ChunkWorkers&) = delete;

    std::size_t count() const { return threads_.size() + 1; }
    // Runs job for every index in [0, items) and returns when all are done.
    void run(std::size_t items, const Job& job);

    // Workers worth having on this machine.
    static std::size_t suggestedCount();

private:
    void workerLoop(std::size_t worker);
    void takeItems(std::size_t worker);

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    const Job* job_ = nullptr;
    std::size_t items_ = 0;
    std::atomic<std::size_t> next_{0};
    std::size_t busy_ = 0;
    std::uint64_t generation_ = 0;
    bool stopping_ = false;
};

// Where the chunks of one batch lie: `chunks` of them, every one full-sized
// but the last, which holds `lastLength` bytes and is the stream's last chunk
// when `end` is set.
struct BatchLayout
{
    std::size_t chunks = 0;
    std::size_t lastLength = 0;
    bool end = false;

    std::size_t length(std::size_t i, std::size_t fullLength) const
    {
        return i == chunks - 1 ? lastLength : fullLength;
    }
    bool isStreamEnd(std::size_t i) const { return end && i == chunks - 1; }
};

// Runs `step` for every chunk of the batch on the workers; once one fails,
// the rest are skipped. True when all succeeded.
template <typename Step>
inline bool forEachChunk(ChunkWorkers& workers, const BatchLayout& layout, const Step& step)
{
    std::atomic<bool> failed{false};
    workers.run(layout.chunks, [&](std::size_t i, std::size_t worker) {
        if (!failed && !step(i, worker))
            failed = true;
    });
    return !failed;
}

} // namespace vornik::crypt
