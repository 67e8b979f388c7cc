#pragma once

#include <chrono>
#include <cstdint>

namespace vornik::crypt {

// Progress lines on standard output, for the application's progress bar:
//   progress <bytes of input done> <bytes of input in all>\n
// one when the work starts, then at most one every 100 ms while it goes on,
// and one with both numbers equal when the output is in place. Silent when
// disabled (the r forms).
class Progress
{
public:
    Progress(bool enabled, std::uint64_t total);
    void start();
    void update(std::uint64_t done);
    void finish();

private:
    void print(std::uint64_t done);

    bool enabled_;
    std::uint64_t total_;
    std::chrono::steady_clock::time_point last_;
};

} // namespace vornik::crypt
