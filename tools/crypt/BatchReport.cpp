/*
 * Turns the events of a run over several files into lines on standard output, which a program can
 * split at single spaces. The BatchReport functions build a whole line and hand it to writeLine,
 * after names and reasons have passed through the shared escaping loop. They keep no state between
 * calls, so the order of the lines is the order in which the caller reports.
 */
#include "BatchReport.h"

#include <cstdio>
#include <unistd.h>

namespace vornik::crypt {

namespace {

void appendHex(std::string& out, unsigned char byte)
{
    static const char digits[] = "0123456789abcdef";
    out += "\\x";
    out += digits[byte >> 4];
    out += digits[byte & 0xf];
}

// With keepSpacesAndHighBytes false, "a b" becomes a\x20b; with true it stays as it is. Line feeds
// and other controls are escaped either way.
std::string escaped(std::string_view text, bool keepSpacesAndHighBytes)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Tested first because the backslash (0x5c) lies inside the range kept below and would
        // otherwise pass through single.
        if (byte == '\\')
            out += "\\\\";
        else if ((byte >= 0x21 && byte <= 0x7e) ||
                 (keepSpacesAndHighBytes && (byte == ' ' || byte >= 0x80)))
            out += c;
        else
            appendHex(out, byte);
    }
    return out;
}

// One write per line, so that a reader never sees half a line.
void writeLine(const std::string& line)
{
    std::size_t done = 0;
    while (done < line.size()) {
        // write() may take only part of the line, so the loop goes on from the first byte not yet
        // taken.
        const ssize_t n = ::write(STDOUT_FILENO, line.data() + done, line.size() - done);
        // A reader that went away is no reason to fail the run (SIGPIPE is ignored).
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

} // namespace

std::string escapedName(std::string_view path)
{
    return escaped(path, false);
}

std::string escapedReason(std::string_view reason)
{
    return escaped(reason, true);
}

void BatchReport::batch(std::size_t files, std::uint64_t total)
{
    writeLine("batch " + std::to_string(files) + " " + std::to_string(total) + "\n");
}

void BatchReport::fileStarts(std::size_t number, std::uint64_t size, std::string_view path)
{
    writeLine("file " + std::to_string(number) + " " + std::to_string(size) + " " +
              escapedName(path) + "\n");
}

void BatchReport::fileDone(std::size_t number, std::string_view path)
{
    writeLine("ok " + std::to_string(number) + " " + escapedName(path) + "\n");
}

void BatchReport::fileFailed(std::size_t number, std::string_view path, const Status& status)
{
    // The reason may keep its spaces only because it is the last field of the line.
    const std::string reason = escapedReason(status.message());
    writeLine("failed " + std::to_string(number) + " " + std::to_string(status.code()) + " " +
              escapedName(path) + " " + reason + "\n");
    std::fprintf(stderr, "CRYPT: %s: %s\n", escapedReason(path).c_str(), reason.c_str());
}

} // namespace vornik::crypt
