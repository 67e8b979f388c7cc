#pragma once

#include "Batches.h"
#include "ByteStreams.h"
#include "ChunkWorkers.h"

#include <string>
#include <string_view>

namespace vornik::crypt {

// The age format (C2SP age.md) with a passphrase: a text header whose one
// scrypt stanza wraps a random file key, a MAC over the header, then the
// payload in 64 KiB chunks sealed with ChaCha20-Poly1305 (STREAM).
// docs/FORMAT.md says what is read, written and refused.
namespace age {

constexpr std::size_t kChunkSize = 64 * 1024;
constexpr std::size_t kSealedChunkSize = kChunkSize + 16;
constexpr std::size_t kPayloadNonceSize = 16;
constexpr std::size_t kChunksPerBatch = 64;

} // namespace age

// Writes a binary age file of everything `plain` yields, with one scrypt
// stanza for `password` at this build's work factor.
[[nodiscard]] Status encryptAge(ByteSource& plain, ByteSink& out, std::string_view password,
                                ChunkWorkers& workers, const BatchDone& batchDone);

// Reads a binary age file from its first byte (`in` may be an armor's
// decoding) and writes the plaintext to `out`. The header and the payload's
// first batch are checked before scrypt runs; on any failure part of the
// plaintext may have gone to `out`, and the caller discards it.
[[nodiscard]] Status decryptAge(ByteSource& in, ByteSink& out, std::string_view password,
                                ChunkWorkers& workers, const BatchDone& batchDone,
                                const std::string& name);

} // namespace vornik::crypt
