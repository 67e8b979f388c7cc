/*
 * Turns a native header into its stored bytes and back, with one set of offsets for both
 * directions so that writer and reader agree on the layout. Parsing settles the version first,
 * since that decides the length, then refuses costs out of bounds, and hands over a header only
 * when all of it was accepted. Every stored field survives the round trip, so a parsed header
 * serializes to the same bytes again.
 */
#include "NativeHeader.h"

#include <cstring>
#include <string>

namespace vornik::crypt {

namespace {

// Each offset is the one before plus that field's width: with an 8-byte magic, 8, 9, 13, 17 and
// 33, ending at 65. The asserts tie these sums to the declared header sizes.
constexpr std::size_t kVersionAt = kMagicSize;
constexpr std::size_t kPassesAt = kVersionAt + 1;
constexpr std::size_t kMemoryAt = kPassesAt + 4;
constexpr std::size_t kSaltAt = kMemoryAt + 4;
constexpr std::size_t kFileSaltAt = kSaltAt + native::kSaltSize;
static_assert(kFileSaltAt == native::kHeaderSizeV1);
static_assert(kFileSaltAt + native::kFileSaltSize == native::kHeaderSizeV2);

void putBigEndian32(std::uint8_t* out, std::uint32_t value)
{
    out[0] = static_cast<std::uint8_t>(value >> 24);
    out[1] = static_cast<std::uint8_t>(value >> 16);
    out[2] = static_cast<std::uint8_t>(value >> 8);
    out[3] = static_cast<std::uint8_t>(value);
}

std::uint32_t getBigEndian32(const std::uint8_t* in)
{
    // Each byte is widened to unsigned before shifting; as a promoted int, 0x80 << 24 would reach
    // the sign bit.
    return (std::uint32_t{in[0]} << 24) | (std::uint32_t{in[1]} << 16) |
           (std::uint32_t{in[2]} << 8) | std::uint32_t{in[3]};
}

} // namespace

bool Argon2Parameters::acceptable() const
{
    return passes >= native::kMinPasses && passes <= native::kMaxPasses &&
           memoryKiB >= native::kMinMemoryKiB && memoryKiB <= native::kMaxMemoryKiB;
}

std::size_t NativeHeader::sizeOf(std::uint8_t version)
{
    switch (version) {
    case native::kVersion1:
        return native::kHeaderSizeV1;
    case native::kVersion2:
        return native::kHeaderSizeV2;
    default:
        return 0;
    }
}

NativeHeader::Bytes NativeHeader::toBytes() const
{
    Bytes bytes;
    bytes.setSize(size());
    std::memcpy(bytes.data(), native::kMagic, kMagicSize);
    bytes.data()[kVersionAt] = version;
    putBigEndian32(bytes.data() + kPassesAt, cost.passes);
    putBigEndian32(bytes.data() + kMemoryAt, cost.memoryKiB);
    std::memcpy(bytes.data() + kSaltAt, salt.data(), salt.size());
    if (version == native::kVersion2)
        std::memcpy(bytes.data() + kFileSaltAt, fileSalt.data(), fileSalt.size());
    return bytes;
}

Status NativeHeader::parse(const std::uint8_t* bytes, std::size_t size, NativeHeader& header)
{
    // The shortest header must be there before the magic, version and cost are read.
    if (size < native::kHeaderSizeV1)
        return {AuthenticationFailed, "the data ends inside its header: it is truncated"};
    if (std::memcmp(bytes, native::kMagic, kMagicSize) != 0)
        return {UnrecognisedInput, "the data does not begin with the native magic"};
    NativeHeader parsed;
    parsed.version = bytes[kVersionAt];
    const std::size_t headerSize = sizeOf(parsed.version);
    if (headerSize == 0)
        return {UnrecognisedInput, "unsupported format version " + std::to_string(parsed.version)};
    // A version 2 header cut to 40 bytes passes the first length check and is caught here, before
    // its file salt is copied.
    if (size < headerSize)
        return {AuthenticationFailed, "the data ends inside its header: it is truncated"};
    parsed.cost = {getBigEndian32(bytes + kPassesAt), getBigEndian32(bytes + kMemoryAt)};
    if (!parsed.cost.acceptable())
        return {UnrecognisedInput, "the key-derivation cost in the header is out of bounds (" +
                                       std::to_string(parsed.cost.passes) + " passes, " +
                                       std::to_string(parsed.cost.memoryKiB) + " KiB)"};
    std::memcpy(parsed.salt.data(), bytes + kSaltAt, parsed.salt.size());
    if (parsed.version == native::kVersion2)
        std::memcpy(parsed.fileSalt.data(), bytes + kFileSaltAt, parsed.fileSalt.size());
    header = parsed;
    return Status::success();
}

} // namespace vornik::crypt
