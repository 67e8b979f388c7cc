#include "Progress.h"

#include "BatchReport.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace vornik::crypt {

namespace {
constexpr auto kInterval = std::chrono::milliseconds(100);
}

Progress::Progress(bool enabled, std::uint64_t total) : enabled_(enabled), total_(total) {}

void Progress::setFile(std::uint64_t base, std::uint64_t size)
{
    base_ = base;
    fileSize_ = size;
}

void Progress::start()
{
    print(0);
}

void Progress::update(std::uint64_t fileDone)
{
    // A file that grew since it was counted counts for its counted size.
    const std::uint64_t done = base_ + std::min(fileDone, fileSize_);
    // "Everything done" is said by finish() alone, once the output is in place.
    if (!enabled_ || done >= total_)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (now - last_ < kInterval)
        return;
    print(done);
}

void Progress::finish()
{
    print(total_);
}

void Progress::print(std::uint64_t done)
{
    if (!enabled_)
        return;
    last_ = std::chrono::steady_clock::now();
    char line[64];
    const int n = std::snprintf(line, sizeof line, "progress %llu %llu\n",
                                static_cast<unsigned long long>(std::min(done, total_)),
                                static_cast<unsigned long long>(total_));
    // Through the one writer of lines, which other threads share in a batch.
    BatchReport::writeLines(std::string(line, static_cast<std::size_t>(n)));
}

} // namespace vornik::crypt
