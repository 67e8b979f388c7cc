// The build profile of the fuzzing harnesses, linked in place of CRYPT's own:
// new files get a cheap cost and a salt the harness chooses, and both key
// derivations are cheap keyed hashes, so that a run does thousands of inputs
// a second whatever cost a header asks for. The stand-ins still depend on
// every input of the real derivation (password, salt, and for the native
// format the cost), so a changed header byte gives another key, as it would.

#include "AgeHeader.h"
#include "BuildProfile.h"
#include "FuzzSupport.h"
#include "OpenSslFormat.h"

#include <atomic>
#include <cstring>
#include <sodium.h>

namespace vornik::crypt {

namespace {

std::uint8_t gSalt[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
bool gNamedTemporaryOutput = false;
std::atomic<std::uint64_t> gNativeKeyDerivations{0};
bool gAgeFileKeyGiven = false;
std::uint8_t gAgeFileKey[16] = {};

bool keyedHash(std::string_view password, const std::uint8_t* context, std::size_t contextSize,
               std::uint8_t* out, std::size_t outSize)
{
    crypto_generichash_state state;
    const std::uint64_t passwordSize = password.size();
    std::uint8_t sizeBytes[8];
    for (int i = 0; i < 8; ++i)
        sizeBytes[i] = static_cast<std::uint8_t>(passwordSize >> (8 * i));
    return crypto_generichash_init(&state, nullptr, 0, outSize) == 0 &&
           crypto_generichash_update(&state, sizeBytes, sizeof sizeBytes) == 0 &&
           crypto_generichash_update(&state,
                                     reinterpret_cast<const unsigned char*>(password.data()),
                                     password.size()) == 0 &&
           crypto_generichash_update(&state, context, contextSize) == 0 &&
           crypto_generichash_final(&state, out, outSize) == 0;
}

} // namespace

Argon2Parameters writingParameters()
{
    return {native::kMinPasses, native::kMinMemoryKiB};
}

Status newSalt(std::uint8_t* salt, std::size_t size)
{
    std::memcpy(salt, gSalt, size < sizeof gSalt ? size : sizeof gSalt);
    return Status::success();
}

// Fixed, so that a crashing input replays to the same bytes.
Status newFileSalt(std::uint8_t* fileSalt, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i)
        fileSalt[i] = static_cast<std::uint8_t>(0xa0 + i);
    return Status::success();
}

bool forceNamedTemporaryOutput()
{
    return gNamedTemporaryOutput;
}

bool deriveNativeKey(std::string_view password, const NativeHeader& header, std::uint8_t* key,
                     std::size_t keySize)
{
    // Salt and cost (and the magic and version, which a reader has already
    // checked); not the file salt of version 2, which the real derivation
    // does not take either.
    ++gNativeKeyDerivations;
    const NativeHeader::Bytes bytes = header.toBytes();
    return keyedHash(password, bytes.data(), native::kHeaderSizeV1, key, keySize);
}

bool deriveOpenSslKeyAndIv(std::string_view password, const std::uint8_t* salt, std::uint8_t* keyIv,
                           std::size_t keyIvSize)
{
    return keyedHash(password, salt, openssl::kSaltSize, keyIv, keyIvSize);
}

unsigned ageWorkFactor()
{
    return 1;
}

bool deriveAgeWrapKey(std::string_view password, const std::uint8_t* salt, unsigned workFactor,
                      std::uint8_t* key)
{
    std::uint8_t context[age::kScryptSaltSize + 1];
    std::memcpy(context, salt, age::kScryptSaltSize);
    context[age::kScryptSaltSize] = static_cast<std::uint8_t>(workFactor);
    return keyedHash(password, context, sizeof context, key, 32);
}

bool injectedAgeFileKey(std::uint8_t* key, std::size_t size)
{
    if (!gAgeFileKeyGiven || size != sizeof gAgeFileKey)
        return false;
    std::memcpy(key, gAgeFileKey, size);
    return true;
}

} // namespace vornik::crypt

namespace vornik::fuzz {

void setAgeFileKey(const std::uint8_t* key)
{
    crypt::gAgeFileKeyGiven = key != nullptr;
    if (key != nullptr)
        std::memcpy(crypt::gAgeFileKey, key, sizeof crypt::gAgeFileKey);
}

void setFuzzSalt(const std::uint8_t (&salt)[16])
{
    std::memcpy(crypt::gSalt, salt, sizeof salt);
}

void setNamedTemporaryOutput(bool named)
{
    crypt::gNamedTemporaryOutput = named;
}

std::uint64_t nativeKeyDerivations()
{
    return crypt::gNativeKeyDerivations;
}

} // namespace vornik::fuzz
