/*
 * Reads a password and a list of paths from open descriptors with plain read calls, which hold no
 * extra bytes back. One descriptor may carry both: either password function stops right at the
 * password's end, and readPaths takes all that is left, so the password has to be read first.
 */
#include "DescriptorInput.h"

#include <cerrno>
#include <unistd.h>

namespace vornik::crypt {

namespace {

// The caller hands over errno as a value, before building the message can change it.
Status cannotRead(int fd, int error)
{
    return systemError("cannot read descriptor " + std::to_string(fd), error);
}

} // namespace

// A stream that ends or has its terminator at once gives an empty password, not an error. On entry
// the size of password is its room.
Status readPassword(int fd, SecretBuffer& password)
{
    // One byte at a time: nothing beyond the password's end may be consumed,
    // and the password goes straight into locked memory.
    std::size_t length = 0;
    for (;;) {
        std::uint8_t byte = 0;
        const ssize_t n = ::read(fd, &byte, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return cannotRead(fd, errno);
        if (n == 0 || byte == '\0' || byte == '\n')
            break;
        // Tested before storing, so 4096 bytes and their terminator pass, and a 4097th byte is
        // refused.
        if (length == kMaxPasswordFromDescriptor || length == password.size())
            return {UsageError, "the password read from descriptor " + std::to_string(fd) +
                                    " is longer than " +
                                    std::to_string(kMaxPasswordFromDescriptor) + " bytes"};
        password.data()[length++] = byte;
    }
    password.setSize(length);
    return Status::success();
}

Status readPasswordOfLength(int fd, SecretBuffer& password)
{
    // Straight into locked memory, never more than the password's bytes.
    std::size_t length = 0;
    // A pipe may deliver less than asked for: with 10 bytes wanted, a read of 4 is followed by a
    // request for 6. A size of 0 reads nothing.
    while (length < password.size()) {
        const ssize_t n = ::read(fd, password.data() + length, password.size() - length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return cannotRead(fd, errno);
        if (n == 0)
            return {UsageError, "descriptor " + std::to_string(fd) + " ended after " +
                                    std::to_string(length) + " of the " +
                                    std::to_string(password.size()) +
                                    " password bytes that --password-length gives"};
        length += static_cast<std::size_t>(n);
    }
    return Status::success();
}

Status readPaths(int fd, std::vector<std::string>& paths)
{
    // Kept across reads, as a path may straddle two buffers.
    std::string current;
    bool pending = false;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return cannotRead(fd, errno);
        if (n == 0)
            break;
        for (ssize_t i = 0; i < n; ++i) {
            if (buffer[i] == '\0') {
                paths.push_back(std::move(current));
                // A moved-from string has an unspecified value, so it is cleared before reuse.
                current.clear();
                pending = false;
            } else {
                current += buffer[i];
                pending = true;
            }
        }
    }
    // Adds a last path that has no closing NUL.
    if (pending)
        paths.push_back(std::move(current));
    return Status::success();
}

} // namespace vornik::crypt
