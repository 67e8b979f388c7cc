#pragma once

#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <QByteArray>
#include <thread>
#include <unistd.h>

// Guards a test that hands a named pipe to code which must refuse it
// unopened. Code that opens the pipe for reading instead waits for a writer
// for ever; after `patience` this object plays that writer, opening and
// closing the pipe, so that the reader sees an empty file and the test fails
// instead of hanging. Destroying it (or stop()) ends the wait at once.
class PipeUnblocker
{
public:
    explicit PipeUnblocker(QByteArray pipePath,
                           std::chrono::milliseconds patience = std::chrono::seconds(10))
        : m_thread([this, path = std::move(pipePath), patience] { watch(path, patience); })
    {
    }
    ~PipeUnblocker() { stop(); }
    PipeUnblocker(const PipeUnblocker&) = delete;
    PipeUnblocker& operator=(const PipeUnblocker&) = delete;

    // Ends the watch; true when a reader had been waiting on the pipe.
    bool stop()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopped = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        return m_unblocked;
    }

private:
    void watch(const QByteArray& path, std::chrono::milliseconds patience)
    {
        std::unique_lock lock(m_mutex);
        if (m_wake.wait_for(lock, patience, [this] { return m_stopped; }))
            return;
        // Without a reader, a non-blocking open for writing fails at once
        // (ENXIO); with one waiting, it succeeds and releases the reader.
        while (
            !m_wake.wait_for(lock, std::chrono::milliseconds(50), [this] { return m_stopped; })) {
            const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                ::close(fd);
                m_unblocked = true;
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopped = false;
    bool m_unblocked = false;
    std::thread m_thread;
};
