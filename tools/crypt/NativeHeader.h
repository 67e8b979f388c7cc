#pragma once

#include "Magic.h"
#include "Status.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace vornik::crypt {

namespace native {

constexpr char kMagic[] = "Salted-V"; // kMagicSize bytes, no terminator in the file
// Version 1: the Argon2id output is the file's key. Version 2: the Argon2id
// output is shared by the files of one run, and each file's key comes from it
// and the file's own random salt through HKDF-SHA-256. Writers write 2;
// readers read both.
constexpr std::uint8_t kVersion1 = 1;
constexpr std::uint8_t kVersion2 = 2;
constexpr std::uint8_t kVersion = kVersion2;
constexpr std::size_t kSaltSize = 16;
constexpr std::size_t kFileSaltSize = 32;
// magic, version, passes (u32 BE), memory in KiB (u32 BE), salt
constexpr std::size_t kHeaderSizeV1 = kMagicSize + 1 + 4 + 4 + kSaltSize;
// the same, then the file salt
constexpr std::size_t kHeaderSizeV2 = kHeaderSizeV1 + kFileSaltSize;
// What writers write.
constexpr std::size_t kHeaderSize = kHeaderSizeV2;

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
    bool operator==(const Argon2Parameters&) const = default;
};

// The bytes of a header, as long as its version makes it.
class HeaderBytes
{
public:
    std::uint8_t* data() { return bytes_.data(); }
    const std::uint8_t* data() const { return bytes_.data(); }
    std::size_t size() const { return size_; }
    void setSize(std::size_t size) { size_ = size; }

private:
    std::array<std::uint8_t, native::kHeaderSizeV2> bytes_{};
    std::size_t size_ = 0;
};

// The native format's header: magic, version, Argon2id cost and salt, and in
// version 2 the file salt. Its bytes are also the additional data of every
// sealed chunk.
struct NativeHeader
{
    using Bytes = HeaderBytes;

    std::uint8_t version = native::kVersion;
    Argon2Parameters cost;
    std::array<std::uint8_t, native::kSaltSize> salt{};
    std::array<std::uint8_t, native::kFileSaltSize> fileSalt{}; // version 2 only

    std::size_t size() const { return sizeOf(version); }
    Bytes toBytes() const;

    // Header size of a known version, 0 for any other.
    static std::size_t sizeOf(std::uint8_t version);

    // Reads `size` bytes that should be a whole header, magic included. Too
    // few bytes are a truncated file (AuthenticationFailed); another magic, an
    // unknown version or a cost out of bounds are UnrecognisedInput. The
    // version byte (at kMagicSize) tells how many bytes make the header.
    static Status parse(const std::uint8_t* bytes, std::size_t size, NativeHeader& header);
};

} // namespace vornik::crypt
