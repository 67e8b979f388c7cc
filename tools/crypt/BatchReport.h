#pragma once

#include "Status.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vornik::crypt {

// A path for a line of standard output: bytes from '!' to '~' stay as they
// are, a backslash is "\\", every other byte (space, controls, DEL, every byte
// of 0x80 and above) "\xHH". So the result holds no space and no line break,
// and `printf '%b'` gives the bytes back.
std::string escapedName(std::string_view path);

// A reason for the end of a line: like escapedName, but spaces and bytes of
// 0x80 and above (UTF-8 text) stay.
std::string escapedReason(std::string_view reason);

// The lines a run of several files writes on standard output, beside the
// progress lines (file numbers count from 1):
//   batch <files> <bytes in all>
//   file <n> <size> <name>
//   ok <n> <name>
//   failed <n> <status> <name> <reason>
// A failure also goes to standard error, as "CRYPT: <path>: <reason>".
class BatchReport
{
public:
    static void batch(std::size_t files, std::uint64_t total);
    static void fileStarts(std::size_t number, std::uint64_t size, std::string_view path);
    static void fileDone(std::size_t number, std::string_view path);
    static void fileFailed(std::size_t number, std::string_view path, const Status& status);
};

} // namespace vornik::crypt
