#pragma once

#include "Batches.h"
#include "ByteStreams.h"
#include "Magic.h"

#include <string_view>

namespace vornik::crypt {

// What `openssl enc -aes-256-cbc -pbkdf2` writes and reads with its defaults:
// "Salted__", an 8-byte salt, then AES-256-CBC with PKCS#7 padding; key and IV
// from PBKDF2-HMAC-SHA256 with 10000 iterations. No authentication: a wrong
// password shows only through the padding check, and not always.
namespace openssl {

constexpr char kMagic[] = "Salted__"; // kMagicSize bytes, no terminator in the file
constexpr std::size_t kSaltSize = 8;
constexpr int kIterations = 10000;

} // namespace openssl

Status encryptOpenSsl(ByteSource& plain, ByteSink& out, std::string_view password,
                      const BatchDone& batchDone);

// Reads what follows the magic (already consumed from `in`).
Status decryptOpenSsl(ByteSource& in, ByteSink& out, std::string_view password,
                      const BatchDone& batchDone);

} // namespace vornik::crypt
