// SHRED PATH: overwrites a regular file's content, flushes it to disk and
// removes it. Refuses symbolic links and anything that is not a regular file.

#include "tools/crypt/ExitCode.h"
#include "tools/crypt/LineProtocol.h"
#include "tools/crypt/StandardDescriptors.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace vornik::crypt;

namespace {

// 1 << 20 is 1,048,576 bytes: the largest single write, and the size of the one buffer that both
// passes share.
constexpr std::size_t kBlock = 1 << 20;

const char kHelp[] = R"(Usage: SHRED PATH
       SHRED --help | --version

Overwrites the regular file PATH with random bytes and then with zeros,
flushing each pass to disk, and removes it. Symbolic links, directories and
other special files are refused and left alone.

A file that has other names (hard links) is not overwritten: its content
belongs to those names too. Only the name PATH is removed, and a line on
standard error says so.

Overwriting is best effort: on flash storage (SSDs, memory cards) and on
copy-on-write or journalling file systems (btrfs, ZFS, data=journal ext4)
the old content may survive in blocks the file no longer uses.

Exit status: 0 removed, 2 usage error, 4 not a regular file, 5 I/O error.
)";

// The line names the file as it was given, its control characters escaped,
// so that none reaches a terminal.
int fail(ExitCode code, const std::string& message)
{
    std::fprintf(stderr, "SHRED: %s\n", vornik::crypt::protocol::escapeText(message).c_str());
    return code;
}

// The error number is an argument, so a caller can save errno before a call such as close() that
// may change it.
int failErrno(const std::string& what, int error)
{
    return fail(InputOutputError, what + ": " + std::strerror(error));
}

// One pass over the first `length` bytes: random when `random`, zeros otherwise.
bool overwrite(int fd, off_t length, bool random, std::vector<unsigned char>& block)
{
    // One fill serves the whole zero pass, since writing leaves the block as it is. It is needed
    // because the random pass leaves its last bytes there.
    if (!random)
        std::memset(block.data(), 0, block.size());
    for (off_t offset = 0; offset < length;) {
        // The last write is cut to what remains, so the file never grows past `length`: 2,500,000
        // bytes go out as 1,048,576, 1,048,576 and 402,848.
        const std::size_t n = static_cast<std::size_t>(
            std::min<off_t>(static_cast<off_t>(block.size()), length - offset));
        if (random) {
            // getrandom() may return fewer bytes than asked when a signal interrupts a large
            // request, so the rest is asked for until n bytes are in.
            for (std::size_t filled = 0; filled < n;) {
                const ssize_t r = ::getrandom(block.data() + filled, n - filled, 0);
                if (r < 0 && errno != EINTR)
                    return false;
                if (r > 0)
                    filled += static_cast<std::size_t>(r);
            }
        }
        const ssize_t w = ::pwrite(fd, block.data(), n, offset);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A short write advances only by what was written: if 4,096 bytes of the first block went
        // out, the next round starts at offset 4,096.
        offset += w;
    }
    // Without a flush after each pass, the zeros could replace the random bytes in the page cache
    // before those ever reached the disk.
    return ::fsync(fd) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (!openMissingStandardDescriptors())
        return InternalError;
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(kHelp, stdout);
        return Success;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("SHRED %s\n", VORNIK_VERSION);
        return Success;
    }
    // argc is tested first, so argv[1] is read only when there is exactly one argument.
    if (argc != 2 || argv[1][0] == '\0')
        return fail(UsageError, "usage: SHRED PATH (see SHRED --help)");
    const std::string path = argv[1];

    struct stat before
    {
    };
    // lstat() examines a symbolic link itself; stat() would follow it and the refusal below would
    // never apply.
    if (::lstat(path.c_str(), &before) != 0)
        return failErrno("cannot examine " + path, errno);
    if (S_ISLNK(before.st_mode))
        return fail(UnrecognisedInput, path + " is a symbolic link; refused");
    if (!S_ISREG(before.st_mode))
        return fail(UnrecognisedInput, path + " is not a regular file; refused");

    // O_NOFOLLOW and the same inode as examined: nothing swapped in between.
    // O_NONBLOCK keeps a FIFO put there meanwhile from blocking the open.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return failErrno("cannot open " + path, errno);
    struct stat opened
    {
    };
    // An inode number is unique only within one file system, so the device must match too.
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_dev != before.st_dev ||
        opened.st_ino != before.st_ino) {
        ::close(fd);
        return fail(UnrecognisedInput, path + " changed while it was being opened; refused");
    }

    if (opened.st_nlink > 1) {
        ::close(fd);
        if (::unlink(path.c_str()) != 0)
            return failErrno("cannot remove " + path, errno);
        std::fprintf(stderr,
                     "SHRED: %s has other names (hard links) that share its content; removed "
                     "this name only, without overwriting\n",
                     vornik::crypt::protocol::escapeText(path).c_str());
        return Success;
    }

    std::vector<unsigned char> block(kBlock);
    // The open does not truncate, so st_size is still the full old length. The zero pass runs only
    // if the random pass was written and flushed.
    const bool overwritten =
        overwrite(fd, opened.st_size, true, block) && overwrite(fd, opened.st_size, false, block);
    // Saved before close(), which may change errno; it is used only when a pass failed.
    const int error = errno;
    ::close(fd);
    if (!overwritten)
        return failErrno("cannot overwrite " + path + " (left in place)", error);
    // The name goes last, so a failed pass leaves the file in place, though part of its content
    // may already be overwritten.
    if (::unlink(path.c_str()) != 0)
        return failErrno("cannot remove " + path, errno);
    return Success;
}
