/*
 * Turns the events of a batch run into lines on standard output, and failures also into messages
 * on standard error. The line builders escape names and reasons and pass finished lines to
 * writeLines(), which writes them at once or, after holdLines(), gathers them in one buffer shared
 * by the threads. Once lines are held, a run has to end with flushLines(), or the last of them may
 * stay in the buffer.
 */
#include "BatchReport.h"

#include "LineProtocol.h"

#include <chrono>
#include <cstdio>
#include <mutex>
#include <unistd.h>

namespace vornik::crypt {

namespace {

// Lines not written yet, while they are held (see BatchReport::holdLines()).
// One writer at a time: outputs are placed and reported on several threads.
struct HeldLines
{
    std::mutex mutex;
    bool holding = false;
    std::string text;
    // Time of the last flush, or of holdLines() before the first one; the age of the held text is
    // measured from here.
    std::chrono::steady_clock::time_point written;
};

HeldLines& heldLines()
{
    // Never destroyed: the thread that waits for interruptions may flush it
    // while the process exits.
    static HeldLines* const lines = new HeldLines;
    return *lines;
}

constexpr auto kHoldAtMost = std::chrono::milliseconds(50);
constexpr std::size_t kHoldBytesAtMost = 64 * 1024;

// One write for whole lines, so that a reader never sees half a line.
void writeOut(const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
        // A reader that went away is no reason to fail the run (SIGPIPE is ignored).
        if (n <= 0)
            return;
        // A pipe may take only part of the text: if 60 of 100 bytes went out, the next round
        // offers the remaining 40.
        done += static_cast<std::size_t>(n);
    }
}

// The caller holds the mutex, so no line can be added between the write and the clearing and be
// lost.
void flushLocked(HeldLines& lines)
{
    writeOut(lines.text);
    lines.text.clear();
    lines.written = std::chrono::steady_clock::now();
}

} // namespace

void BatchReport::writeLines(const std::string& text)
{
    HeldLines& lines = heldLines();
    const std::lock_guard lock(lines.mutex);
    if (!lines.holding) {
        // Written with the lock still held, so that lines from two threads cannot mix when a write
        // is split.
        writeOut(text);
        return;
    }
    lines.text += text;
    if (lines.text.size() >= kHoldBytesAtMost ||
        std::chrono::steady_clock::now() - lines.written >= kHoldAtMost)
        flushLocked(lines);
}

void BatchReport::holdLines()
{
    HeldLines& lines = heldLines();
    const std::lock_guard lock(lines.mutex);
    lines.holding = true;
    // Without a fresh start time the first line would be measured against the clock's epoch and
    // most likely be written at once.
    lines.written = std::chrono::steady_clock::now();
}

void BatchReport::flushLines()
{
    HeldLines& lines = heldLines();
    const std::lock_guard lock(lines.mutex);
    // Holding stays on afterwards, so later lines need another flush.
    flushLocked(lines);
}

std::string escapedName(std::string_view path)
{
    return protocol::escapeName(path);
}

std::string escapedReason(std::string_view reason)
{
    return protocol::escapeText(reason);
}

void BatchReport::batch(std::size_t files, std::uint64_t total)
{
    writeLines(std::string(protocol::kBatchLine) + " " + std::to_string(files) + " " +
               std::to_string(total) + "\n");
}

void BatchReport::fileStarts(std::size_t number, std::uint64_t size, std::string_view path)
{
    writeLines(std::string(protocol::kFileLine) + " " + std::to_string(number) + " " +
               std::to_string(size) + " " + escapedName(path) + "\n");
}

void BatchReport::fileDone(std::size_t number, std::string_view path, std::string_view written)
{
    writeLines(std::string(protocol::kOkLine) + " " + std::to_string(number) + " " +
               escapedName(path) + " " + escapedName(written) + "\n");
}

void BatchReport::fileUntried(std::size_t number, std::string_view path, std::size_t refusedBy)
{
    writeLines(std::string(protocol::kUntriedLine) + " " + std::to_string(number) + " " +
               escapedName(path) + " " + std::to_string(refusedBy) + "\n");
    std::fprintf(stderr,
                 "CRYPT: %s: not tried: file %zu failed to authenticate with the same key\n",
                 escapedReason(path).c_str(), refusedBy);
}

std::string BatchReport::plannedLine(std::size_t number, std::string_view path,
                                     std::string_view destination, std::string_view state)
{
    return std::string(protocol::kPlanLine) + " " + std::to_string(number) + " " +
           escapedName(path) + " " + escapedName(destination) + " " + std::string(state) + "\n";
}

std::string BatchReport::failedLine(std::size_t number, std::string_view path, const Status& status)
{
    // The reason comes last, after the status number and the name. The line is returned, not
    // written, so that a caller can gather many into one block.
    return std::string(protocol::kFailedLine) + " " + std::to_string(number) + " " +
           std::to_string(status.code()) + " " + escapedName(path) + " " +
           escapedReason(status.message()) + "\n";
}

void BatchReport::failureOnStandardError(std::string_view path, const Status& status)
{
    std::fprintf(stderr, "CRYPT: %s: %s\n", escapedReason(path).c_str(),
                 escapedReason(status.message()).c_str());
}

void BatchReport::fileFailed(std::size_t number, std::string_view path, const Status& status)
{
    writeLines(failedLine(number, path, status));
    // Standard error is not held back, so this message can appear before the line above reaches
    // standard output.
    failureOnStandardError(path, status);
}

} // namespace vornik::crypt
