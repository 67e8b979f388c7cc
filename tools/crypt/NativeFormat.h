#pragma once

#include "ByteStreams.h"
#include "ChunkWorkers.h"
#include "KeyDerivationProfile.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace vornik::crypt {

// The native format: a header, then the plaintext in 64 KiB chunks, each
// sealed on its own with AES-256-GCM under a key from Argon2id (the STREAM
// construction). docs/FORMAT.md has the byte layout.
namespace native {

constexpr char kMagic[] = "Salted-V"; // 8 bytes, no terminator in the file
constexpr std::size_t kMagicSize = 8;
constexpr std::uint8_t kVersion = 1;
constexpr std::size_t kSaltSize = 16;
// magic, version, passes (u32 BE), memory in KiB (u32 BE), salt
constexpr std::size_t kHeaderSize = kMagicSize + 1 + 4 + 4 + kSaltSize;
constexpr std::size_t kChunkSize = 64 * 1024;
constexpr std::size_t kTagSize = 16;
constexpr std::size_t kSealedChunkSize = kChunkSize + kTagSize;
constexpr std::size_t kNonceSize = 12;
// Chunks read, sealed and written together: 4 MiB of plaintext at a time.
constexpr std::size_t kChunksPerBatch = 64;

// Costs a reader accepts. Anything outside is refused before any memory is
// given to key derivation: up to 10 passes and 1 GiB.
constexpr std::uint32_t kMinPasses = 1;
constexpr std::uint32_t kMaxPasses = 10;
constexpr std::uint32_t kMinMemoryKiB = 8;
constexpr std::uint32_t kMaxMemoryKiB = 1024 * 1024;

bool parametersAcceptable(const Argon2Parameters& parameters);

} // namespace native

// Called after every batch, for the progress report.
using BatchDone = std::function<void()>;

// Writes header and chunks for everything `plain` yields.
Status encryptNative(ByteSource& plain, ByteSink& out, std::string_view password,
                     ChunkWorkers& workers, const BatchDone& batchDone);

// Reads what follows the magic (already consumed from `in`) and writes the
// plaintext to `out`. On any failure part of the plaintext may have gone to
// `out`; the caller discards it.
Status decryptNative(ByteSource& in, ByteSink& out, std::string_view password,
                     ChunkWorkers& workers, const BatchDone& batchDone);

} // namespace vornik::crypt
