#pragma once

#include "Status.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vornik::crypt {

// A path for a line of standard output: protocol::escapeName
// (LineProtocol.h), which holds no space and no line break.
std::string escapedName(std::string_view path);

// A reason for the end of a line: like escapedName, but spaces and bytes of
// 0x80 and above (UTF-8 text) stay.
std::string escapedReason(std::string_view reason);

// The lines a run of several files writes on standard output, beside the
// progress lines (file numbers count from 1):
//   batch <files> <bytes in all>
//   file <n> <size> <name>
//   ok <n> <name> <written>
//   failed <n> <status> <name> <reason>
//   untried <n> <name> <m>
// A failure also goes to standard error, as "CRYPT: <path>: <reason>".
class BatchReport
{
public:
    static void batch(std::size_t files, std::uint64_t total);
    static void fileStarts(std::size_t number, std::uint64_t size, std::string_view path);
    static void fileDone(std::size_t number, std::string_view path, std::string_view written);
    static void fileFailed(std::size_t number, std::string_view path, const Status& status);
    // File `number` is not tried: file `refusedBy` failed to authenticate
    // with the key it would be read with.
    static void fileUntried(std::size_t number, std::string_view path, std::size_t refusedBy);

    // The lines themselves, for callers that write many at once.
    // What a run would do with file `number`, for --plan.
    static std::string plannedLine(std::size_t number, std::string_view path,
                                   std::string_view destination, std::string_view state);
    static std::string failedLine(std::size_t number, std::string_view path, const Status& status);
    // "CRYPT: <path>: <reason>".
    static void failureOnStandardError(std::string_view path, const Status& status);
    // Whole lines, in one write (or held, see holdLines()).
    static void writeLines(const std::string& lines);
    // From here on, lines are gathered and written together, at the latest
    // 50 ms after the last write: a batch of many small files would
    // otherwise spend a system call on each line.
    static void holdLines();
    // Writes the lines held.
    static void flushLines();
};

} // namespace vornik::crypt
