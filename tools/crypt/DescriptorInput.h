#pragma once

#include "SecretBuffer.h"
#include "Status.h"

#include <string>
#include <vector>

namespace vornik::crypt {

// Longest password read from a descriptor.
constexpr std::size_t kMaxPasswordFromDescriptor = 4096;

// Reads a password from `fd`: the bytes up to the first NUL byte or line feed,
// or to the end of the stream. That byte is consumed and not kept, and nothing
// after it is read, so the paths may follow on the same descriptor.
// `password` must have room for kMaxPasswordFromDescriptor bytes; its size is
// set to the password's.
Status readPassword(int fd, SecretBuffer& password);

// Reads exactly password.size() bytes from `fd` as the password, whatever they
// hold, and nothing after them. A stream that ends before is a usage error.
Status readPasswordOfLength(int fd, SecretBuffer& password);

// Reads NUL-separated paths from `fd` to the end of the stream. A final NUL is
// optional; an empty stream is an empty list.
Status readPaths(int fd, std::vector<std::string>& paths);

} // namespace vornik::crypt
