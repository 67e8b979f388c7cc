#pragma once

#include "Batches.h"
#include "ByteStreams.h"
#include "ChunkWorkers.h"
#include "NativeHeader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vornik::crypt {

// The native format: a header, then the plaintext in 64 KiB chunks, each
// sealed on its own with AES-256-GCM under a key from Argon2id (the STREAM
// construction). docs/FORMAT.md has the byte layout.
namespace native {

constexpr std::size_t kChunkSize = 64 * 1024;
constexpr std::size_t kTagSize = 16;
constexpr std::size_t kSealedChunkSize = kChunkSize + kTagSize;
constexpr std::size_t kNonceSize = 12;
// Chunks read, sealed and written together: 4 MiB of plaintext at a time.
constexpr std::size_t kChunksPerBatch = 64;

} // namespace native

class PasswordKeys;

// Writes header and chunks for everything `plain` yields, in version 2 with
// the run's salt and cost from `keys`.
Status encryptNative(ByteSource& plain, ByteSink& out, PasswordKeys& keys, ChunkWorkers& workers,
                     const BatchDone& batchDone);

// Reads the header's fields after the magic (already consumed from `in`),
// version 1 or 2; `headerBytes` gets the whole header, magic included.
Status readNativeHeader(ByteSource& in, NativeHeader& header, NativeHeader::Bytes& headerBytes);

// Reads what follows the magic (already consumed from `in`), version 1 or 2,
// and writes the plaintext to `out`. On any failure part of the plaintext may
// have gone to `out`; the caller discards it.
Status decryptNative(ByteSource& in, ByteSink& out, PasswordKeys& keys, ChunkWorkers& workers,
                     const BatchDone& batchDone);

// The same for a single file, with keys of its own.
Status encryptNative(ByteSource& plain, ByteSink& out, std::string_view password,
                     ChunkWorkers& workers, const BatchDone& batchDone);
Status decryptNative(ByteSource& in, ByteSink& out, std::string_view password,
                     ChunkWorkers& workers, const BatchDone& batchDone);

} // namespace vornik::crypt
