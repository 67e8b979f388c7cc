#include "BatchReport.h"

#include "LineProtocol.h"

#include <cstdio>
#include <mutex>
#include <unistd.h>

namespace vornik::crypt {

// One write for whole lines, so that a reader never sees half a line, and one
// writer at a time: outputs are placed and reported on several threads.
void BatchReport::writeLines(const std::string& line)
{
    static std::mutex mutex;
    const std::lock_guard lock(mutex);
    std::size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, line.data() + done, line.size() - done);
        // A reader that went away is no reason to fail the run (SIGPIPE is ignored).
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

std::string escapedName(std::string_view path)
{
    return protocol::escapeName(path);
}

std::string escapedReason(std::string_view reason)
{
    std::string out;
    out.reserve(reason.size());
    for (std::size_t i = 0; i < reason.size(); ++i) {
        const auto byte = static_cast<unsigned char>(reason[i]);
        if (byte == ' ' || byte >= 0x80)
            out += reason[i];
        else
            out += protocol::escapeName(reason.substr(i, 1));
    }
    return out;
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
    failureOnStandardError(path, status);
}

} // namespace vornik::crypt
