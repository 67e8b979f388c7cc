// The native decoder on arbitrary bytes: the input is everything after the
// 8-byte magic. The header's verdict must come before any output and before
// the key derivation: a header cut short is damage (3), an unknown version or
// a cost out of bounds is unrecognised input (4). A sound header with no
// chunk after it, or a last piece shorter than a tag, is damage found before
// the key derivation. Whatever else happens, a success can only have the
// documented length.

#include "ChunkWorkers.h"
#include "FuzzSupport.h"
#include "MemoryStreams.h"
#include "NativeFormat.h"

#include <string>

using namespace vornik;
using namespace vornik::crypt;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::prepareHarness();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static ChunkWorkers workers(3);
    MemorySource in(data, size);
    MemorySink out;
    const std::uint64_t derivationsBefore = fuzz::nativeKeyDerivations();
    const Status status = decryptNative(in, out, fuzz::kPassword, workers, {});
    const bool derived = fuzz::nativeKeyDerivations() != derivationsBefore;

    const int verdict = fuzz::nativeHeaderVerdict(data, size);
    const std::string details = "status " + std::to_string(status.code()) + " (" +
                                status.message() + "), header says " + std::to_string(verdict);
    if (verdict != Success) {
        FUZZ_REQUIRE(status.code() == verdict && out.bytes.empty() && !derived, details);
        return 0;
    }
    if (fuzz::refusedBeforeKeyDerivation(data, size)) {
        FUZZ_REQUIRE(status.code() == AuthenticationFailed && out.bytes.empty() && !derived,
                     details);
        return 0;
    }
    if (status.ok()) {
        // The header after the magic, the plaintext, a tag per chunk.
        const std::size_t n = out.bytes.size();
        const std::size_t chunks = n == 0 ? 1 : (n + native::kChunkSize - 1) / native::kChunkSize;
        FUZZ_REQUIRE(size == fuzz::nativeHeaderRest(data) + n + native::kTagSize * chunks, details);
        FUZZ_REQUIRE(out.finished, details);
    } else {
        // Random bytes cannot carry a valid tag: anything else is damage.
        FUZZ_REQUIRE(status.code() == AuthenticationFailed, details);
    }
    return 0;
}
