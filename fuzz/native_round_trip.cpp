// A native stream through the encoder, then edited, then through the decoder.
// The input is control bytes: the plaintext's length (at and off the chunk
// and batch boundaries, or small) and pattern, then up to three edits, each
// at a place at or near the header's end, a chunk boundary or a batch
// boundary, or anywhere. Properties: the encoder writes the documented header
// and length; the unchanged stream decrypts to the plaintext, in the binary
// and the text form; any change is refused with the status the edited header
// dictates, and what the decoder gave out before refusing is a prefix of the
// plaintext (only authenticated chunks leave it).

#include "ChunkWorkers.h"
#include "FuzzSupport.h"
#include "MemoryStreams.h"
#include "NativeFormat.h"
#include "TextForm.h"

#include <algorithm>
#include <cstring>
#include <string>

using namespace vornik;
using namespace vornik::crypt;
using fuzz::Bytes;

namespace {

constexpr std::size_t C = native::kChunkSize;
constexpr std::size_t S = native::kSealedChunkSize;
constexpr std::size_t B = native::kChunksPerBatch;
// Header bytes after the magic; offsets below are in the stream after the magic.
constexpr std::size_t kHeaderRest = native::kHeaderSize - kMagicSize;

// One input in 16, chosen by a hash rather than by a byte that the fuzzer
// would soon learn to set, may have a plaintext of a batch or more: those
// runs are slow.
bool mayBeLong(const std::uint8_t* data, std::size_t size)
{
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < size; ++i)
        h = (h ^ data[i]) * 16777619u;
    return h % 16 == 0;
}

std::size_t plaintextLength(fuzz::ControlBytes& control, bool mayBeLong)
{
    static const std::size_t lengths[] = {
        0,
        1,
        15,
        16,
        17,
        C - 1,
        C,
        C + 1,
        2 * C - 1,
        2 * C,
        2 * C + 1,
        (B - 1) * C,
        (B - 1) * C + 1,
        B * C - 1,
        B * C,
        B * C + 1,
        (B + 1) * C,
        2 * B * C,
        2 * B * C + 7,
    };
    const std::size_t choice = control.byte() % 32;
    if (choice < std::size(lengths) && (lengths[choice] < (B - 1) * C || mayBeLong))
        return lengths[choice];
    return control.below(3 * C);
}

Bytes makePlaintext(std::size_t length, fuzz::ControlBytes& control)
{
    const std::uint8_t seed = control.byte();
    const std::uint8_t step = control.byte() | 1;
    Bytes plain(length);
    for (std::size_t i = 0; i < length; ++i)
        plain[i] = static_cast<std::uint8_t>(seed + step * (i % 251) + i / 251);
    return plain;
}

// A place in `stream` (the bytes after the magic).
std::size_t pickPlace(fuzz::ControlBytes& control, std::size_t size)
{
    const int delta = static_cast<int>(control.byte() % 41) - 20;
    std::size_t base = 0;
    switch (control.byte() % 4) {
    case 0:
        return control.below(size + 1);
    case 1:
        base = kHeaderRest;
        break;
    case 2:
        base = kHeaderRest + control.below(size / S + 2) * S;
        break;
    default:
        base = kHeaderRest + control.below(size / (B * S) + 2) * B * S;
        break;
    }
    const long long place = static_cast<long long>(base) + delta;
    return static_cast<std::size_t>(std::clamp<long long>(place, 0, static_cast<long long>(size)));
}

std::size_t pickLength(fuzz::ControlBytes& control)
{
    static const std::size_t lengths[] = {1, 2, native::kTagSize, S - 1, S, S + 1, B * S};
    const std::size_t choice = control.byte() % 8;
    return choice < std::size(lengths) ? lengths[choice] : 1 + control.below(64);
}

std::string applyEdit(fuzz::ControlBytes& control, Bytes& stream)
{
    const std::size_t op = control.byte() % 7;
    const std::size_t at = pickPlace(control, stream.size());
    const std::size_t length = std::min(pickLength(control), stream.size() - at);
    const std::string where = " at " + std::to_string(at);
    switch (op) {
    case 0:
        stream.resize(at);
        return "truncate" + where;
    case 1: {
        const std::uint8_t value = control.byte();
        stream.insert(stream.end(), pickLength(control), value);
        return "append";
    }
    case 2:
        if (at < stream.size())
            stream[at] ^= static_cast<std::uint8_t>(1u << (control.byte() % 8));
        return "flip" + where;
    case 3:
        stream.erase(stream.begin() + static_cast<std::ptrdiff_t>(at),
                     stream.begin() + static_cast<std::ptrdiff_t>(at + length));
        return "delete " + std::to_string(length) + where;
    case 4: {
        const Bytes copy(stream.begin() + static_cast<std::ptrdiff_t>(at),
                         stream.begin() + static_cast<std::ptrdiff_t>(at + length));
        stream.insert(stream.begin() + static_cast<std::ptrdiff_t>(at + length), copy.begin(),
                      copy.end());
        return "duplicate " + std::to_string(length) + where;
    }
    case 5: {
        // Two sealed chunks change places (the last one may be shorter).
        if (stream.size() <= kHeaderRest)
            return "swap (no chunks)";
        const std::size_t chunks = (stream.size() - kHeaderRest + S - 1) / S;
        std::size_t i = control.below(chunks);
        std::size_t j = control.below(chunks);
        if (i > j)
            std::swap(i, j);
        if (i == j)
            return "swap (one chunk)";
        auto begin = [&](std::size_t k) { return kHeaderRest + k * S; };
        auto end = [&](std::size_t k) { return std::min(stream.size(), begin(k) + S); };
        Bytes swapped(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(begin(i)));
        swapped.insert(swapped.end(), stream.begin() + static_cast<std::ptrdiff_t>(begin(j)),
                       stream.begin() + static_cast<std::ptrdiff_t>(end(j)));
        swapped.insert(swapped.end(), stream.begin() + static_cast<std::ptrdiff_t>(end(i)),
                       stream.begin() + static_cast<std::ptrdiff_t>(begin(j)));
        swapped.insert(swapped.end(), stream.begin() + static_cast<std::ptrdiff_t>(begin(i)),
                       stream.begin() + static_cast<std::ptrdiff_t>(end(i)));
        swapped.insert(swapped.end(), stream.begin() + static_cast<std::ptrdiff_t>(end(j)),
                       stream.end());
        stream.swap(swapped);
        return "swap chunks " + std::to_string(i) + " and " + std::to_string(j);
    }
    default: {
        const std::uint8_t value = control.byte();
        stream.insert(stream.begin() + static_cast<std::ptrdiff_t>(at), length, value);
        return "insert " + std::to_string(length) + where;
    }
    }
}

ChunkWorkers& workers()
{
    static ChunkWorkers pool(3);
    return pool;
}

Status decrypt(const Bytes& afterMagic, MemorySink& out)
{
    MemorySource in(afterMagic.data(), afterMagic.size());
    return decryptNative(in, out, fuzz::kPassword, workers(), {});
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::prepareHarness();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::ControlBytes control(data, size);
    const Bytes plain = makePlaintext(plaintextLength(control, mayBeLong(data, size)), control);

    MemorySource plainSource(plain.data(), plain.size());
    MemorySink encrypted;
    const Status encryptedStatus =
        encryptNative(plainSource, encrypted, fuzz::kPassword, workers(), {});
    FUZZ_REQUIRE(encryptedStatus.ok(), encryptedStatus.message());

    // The header: magic, version 2, this build's cost (1 pass, 8 KiB), salt,
    // and this build's file salt (a0 a1 ... bf).
    const Bytes& file = encrypted.bytes;
    const std::size_t chunks = std::max<std::size_t>(1, (plain.size() + C - 1) / C);
    FUZZ_REQUIRE(file.size() == native::kHeaderSize + plain.size() + native::kTagSize * chunks,
                 "encrypted " + std::to_string(plain.size()) + " bytes into " +
                     std::to_string(file.size()));
    static const std::uint8_t header[] = {'S', 'a', 'l', 't', 'e', 'd', '-', 'V', 2,  0,  0,
                                          0,   1,   0,   0,   0,   8,   0,   1,   2,  3,  4,
                                          5,   6,   7,   8,   9,   10,  11,  12,  13, 14, 15};
    bool fileSaltAsMade = true;
    for (std::size_t i = 0; i < native::kFileSaltSize; ++i)
        fileSaltAsMade = fileSaltAsMade && file[sizeof header + i] == 0xa0 + i;
    FUZZ_REQUIRE(std::memcmp(file.data(), header, sizeof header) == 0 && fileSaltAsMade,
                 fuzz::describeBytes(Bytes(file.begin(), file.begin() + native::kHeaderSize)));

    const Bytes original(file.begin() + kMagicSize, file.end());
    {
        MemorySink out;
        const Status s = decrypt(original, out);
        FUZZ_REQUIRE(s.ok() && out.bytes == plain && out.finished, s.message());
    }
    if (plain.size() <= 3 * C) {
        // The same stream in the text form.
        MemorySink text;
        TextFormSink textForm(text);
        FUZZ_REQUIRE(textForm.write(file.data(), file.size()).ok() && textForm.finish().ok(),
                     "text form");
        MemorySource textSource(text.bytes.data() + kMagicSize, text.bytes.size() - kMagicSize);
        Base64Source decoded(textSource);
        MemorySink out;
        const Status s = decryptNative(decoded, out, fuzz::kPassword, workers(), {});
        FUZZ_REQUIRE(s.ok() && out.bytes == plain, s.message());
    }

    Bytes edited = original;
    std::string edits;
    const std::size_t count = control.byte() % 4;
    for (std::size_t i = 0; i < count; ++i)
        edits += applyEdit(control, edited) + "; ";

    MemorySink out;
    const std::uint64_t derivationsBefore = fuzz::nativeKeyDerivations();
    const Status status = decrypt(edited, out);
    const bool derived = fuzz::nativeKeyDerivations() != derivationsBefore;
    const std::string details = edits + "status " + std::to_string(status.code()) + " (" +
                                status.message() + "), " + std::to_string(plain.size()) +
                                " bytes of plaintext";
    if (edited == original) {
        FUZZ_REQUIRE(status.ok() && out.bytes == plain, details);
        return 0;
    }
    const int verdict = fuzz::nativeHeaderVerdict(edited.data(), edited.size());
    if (verdict != Success) {
        FUZZ_REQUIRE(status.code() == verdict && out.bytes.empty() && !derived, details);
        return 0;
    }
    if (fuzz::refusedBeforeKeyDerivation(edited.data(), edited.size()))
        FUZZ_REQUIRE(!derived && out.bytes.empty(), details);
    FUZZ_REQUIRE(status.code() == AuthenticationFailed, details);
    FUZZ_REQUIRE(fuzz::isPrefix(out.bytes, plain), details);
    return 0;
}
