#pragma once

#include <chrono>
#include <cstdint>

namespace vornik::crypt {

// Progress lines on standard output, for the application's progress bar:
//   progress <bytes of input done> <bytes of input in all>\n
// one when the work starts, then at most one every 100 ms while it goes on,
// and one with both numbers equal when the output is in place. Silent when
// disabled (the r forms). Over several files, the bytes are those of all of
// them: each file's bytes count from where the files before it ended.
class Progress
{
public:
    Progress(bool enabled, std::uint64_t total);
    void setTotal(std::uint64_t total) { total_ = total; }
    // The file now being done begins `base` bytes into the total and counts
    // for at most `size` of them.
    void setFile(std::uint64_t base, std::uint64_t size);
    void start();
    // `done`: bytes of the current file done.
    void update(std::uint64_t fileDone);
    void finish();

private:
    void print(std::uint64_t done);

    bool enabled_;
    std::uint64_t total_;
    std::uint64_t base_ = 0;
    std::uint64_t fileSize_ = UINT64_MAX;
    std::chrono::steady_clock::time_point last_;
};

} // namespace vornik::crypt
