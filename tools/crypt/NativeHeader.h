#pragma once

#include "Magic.h"
#include "Status.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace vornik::crypt {

namespace native {

constexpr char kMagic[] = "Salted-V"; // kMagicSize bytes, no terminator in the file
constexpr std::uint8_t kVersion = 1;
constexpr std::size_t kSaltSize = 16;
// magic, version, passes (u32 BE), memory in KiB (u32 BE), salt
constexpr std::size_t kHeaderSize = kMagicSize + 1 + 4 + 4 + kSaltSize;

// Costs a reader accepts. Anything outside is refused before any memory is
// given to key derivation: up to 10 passes and 1 GiB.
constexpr std::uint32_t kMinPasses = 1;
constexpr std::uint32_t kMaxPasses = 10;
constexpr std::uint32_t kMinMemoryKiB = 8;
constexpr std::uint32_t kMaxMemoryKiB = 1024 * 1024;

} // namespace native

// Argon2id cost as stored in the native header.
struct Argon2Parameters
{
    std::uint32_t passes = 0;
    std::uint32_t memoryKiB = 0;

    bool acceptable() const;
};

// The native format's header: magic, version, Argon2id cost and salt. Its
// bytes are also the additional data of every sealed chunk.
struct NativeHeader
{
    using Bytes = std::array<std::uint8_t, native::kHeaderSize>;

    std::uint8_t version = native::kVersion;
    Argon2Parameters cost;
    std::array<std::uint8_t, native::kSaltSize> salt{};

    Bytes toBytes() const;

    // Reads `size` bytes that should be a whole header, magic included. Too
    // few bytes are a truncated file (AuthenticationFailed); another magic, an
    // unknown version or a cost out of bounds are UnrecognisedInput.
    static Status parse(const std::uint8_t* bytes, std::size_t size, NativeHeader& header);
};

} // namespace vornik::crypt
