#pragma once

#include "Batches.h"
#include "ChunkWorkers.h"
#include "PipelinedSink.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vornik::crypt {

// The sizes of one format's chunks: a chunk of plain data, the same chunk
// sealed, and the tag that sealing adds.
struct ChunkSizes
{
    std::size_t plain;
    std::size_t sealed;
    std::size_t tag;
};

// The 12-byte nonce of a chunk, the STREAM construction both formats use:
// the 11-byte big-endian chunk counter, then 1 for the last chunk, 0
// otherwise.
constexpr std::size_t kChunkNonceBytes = 12;
inline void makeChunkNonce(std::uint64_t counter, bool last, std::uint8_t* nonce)
{
    std::memset(nonce, 0, kChunkNonceBytes);
    for (int i = 0; i < 8; ++i)
        nonce[10 - i] = static_cast<std::uint8_t>(counter >> (8 * i));
    nonce[11] = last ? 1 : 0;
}

// How a sealed stream's last batch ends, when it cannot be sound.
enum class SealedEnd
{
    Sound,
    NoChunk,        // the stream holds no chunk at all
    ShortLastChunk, // the last piece is shorter than a tag
    EmptyLastChunk, // an empty last chunk after others, which no writer makes
};

// Takes the next batch of a sealed stream and lays out its chunks. A read
// failure is the status; a batch that ends the stream in a shape no writer
// makes is told in `end`, for the format to word.
[[nodiscard]] inline Status nextSealedBatch(ChunkBatches& batches, const ChunkSizes& sizes,
                                            std::uint64_t counter, BatchLayout& layout,
                                            SealedEnd& end)
{
    end = SealedEnd::Sound;
    if (Status s = batches.next(); !s.ok())
        return s;
    layout = {batches.chunksBeforeEnd(), sizes.sealed, batches.atEnd()};
    if (!layout.end)
        return Status::success();
    // Only the first batch can be empty: every later one begins with the
    // chunk held back from the batch before.
    if (batches.size() == 0) {
        end = SealedEnd::NoChunk;
        return Status::success();
    }
    layout.chunks = (batches.size() + sizes.sealed - 1) / sizes.sealed;
    layout.lastLength = batches.size() - (layout.chunks - 1) * sizes.sealed;
    if (layout.lastLength < sizes.tag)
        end = SealedEnd::ShortLastChunk;
    else if (layout.lastLength == sizes.tag && counter + layout.chunks > 1)
        end = SealedEnd::EmptyLastChunk;
    return Status::success();
}

// Seals every batch of `batches` into `pipe`, the chunks of a batch on the
// workers, and finishes the pipe. `prefix` (prefixSize bytes, possibly none)
// goes before the first batch in the same buffer, so that a short file is
// written in one go. sealChunk(worker, counter, isStreamEnd, in, length, out)
// seals one chunk; when one fails the run ends with `failure`.
template <typename SealChunk>
[[nodiscard]] Status sealStream(ChunkBatches& batches, PipelinedSink& pipe, ChunkWorkers& workers,
                                const ChunkSizes& sizes, const std::uint8_t* prefix,
                                std::size_t prefixSize, const BatchDone& batchDone,
                                const Status& failure, const SealChunk& sealChunk)
{
    std::uint64_t counter = 0;
    for (;;) {
        if (Status s = batches.next(); !s.ok())
            return s;
        BatchLayout layout{batches.chunksBeforeEnd(), sizes.plain, batches.atEnd()};
        if (layout.end) {
            // An empty stream is one empty last chunk.
            layout.chunks =
                std::max<std::size_t>(1, (batches.size() + sizes.plain - 1) / sizes.plain);
            layout.lastLength = batches.size() - (layout.chunks - 1) * sizes.plain;
        }
        const std::uint8_t* const input = batches.data();
        std::uint8_t* const buffer = pipe.buffer(prefixSize + layout.chunks * sizes.sealed);
        if (prefixSize > 0)
            std::memcpy(buffer, prefix, prefixSize);
        std::uint8_t* const sealed = buffer + prefixSize;
        if (!forEachChunk(workers, layout, [&](std::size_t i, std::size_t worker) {
                return sealChunk(worker, counter + i, layout.isStreamEnd(i),
                                 input + i * sizes.plain, layout.length(i, sizes.plain),
                                 sealed + i * sizes.sealed);
            }))
            return failure;
        const std::size_t sealedBytes =
            (layout.chunks - 1) * sizes.sealed + layout.lastLength + sizes.tag;
        if (Status s = pipe.submit(prefixSize + sealedBytes); !s.ok())
            return s;
        prefixSize = 0;
        counter += layout.chunks;
        if (batchDone)
            batchDone();
        if (layout.end)
            break;
    }
    return pipe.finish();
}

// Opens a sealed stream into `pipe` and finishes the pipe. The first batch
// is already taken and laid out in `layout` (so that a cut stream is refused
// before the key is derived). openBatch(layout, counter, sealed, plain)
// opens one batch's chunks; nextBatch(counter, layout) takes the next one.
template <typename OpenBatch, typename NextBatch>
[[nodiscard]] Status openStream(ChunkBatches& batches, BatchLayout layout, PipelinedSink& pipe,
                                const ChunkSizes& sizes, const BatchDone& batchDone,
                                const OpenBatch& openBatch, const NextBatch& nextBatch)
{
    std::uint64_t counter = 0;
    for (;;) {
        std::uint8_t* const plain = pipe.buffer(layout.chunks * sizes.plain);
        if (Status s = openBatch(layout, counter, batches.data(), plain); !s.ok())
            return s;
        const std::size_t plainBytes =
            (layout.chunks - 1) * sizes.plain + layout.lastLength - sizes.tag;
        if (Status s = pipe.submit(plainBytes); !s.ok())
            return s;
        counter += layout.chunks;
        if (batchDone)
            batchDone();
        if (layout.end)
            break;
        if (Status s = nextBatch(counter, layout); !s.ok())
            return s;
    }
    return pipe.finish();
}

} // namespace vornik::crypt
