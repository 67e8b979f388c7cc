#include "BuildProfile.h"

#include "AgeHeader.h"
#include "AgePrimitives.h"
#include "OpenSslFormat.h"

#include <cstdlib>
#include <cstring>
#include <openssl/evp.h>
#include <sodium.h>
#include <unistd.h>

namespace vornik::crypt {

namespace {

// Test build only: VORNIK_CRYPT_TEST_SHOW_DERIVATIONS=1 says every Argon2id
// run on standard error, so that tests can count them.
void noteDerivation(std::string_view line = "CRYPT: test: Argon2id derivation\n")
{
#ifdef VORNIK_CRYPT_TEST_BUILD
    const char* value = std::getenv("VORNIK_CRYPT_TEST_SHOW_DERIVATIONS");
    if (value != nullptr && std::strcmp(value, "1") == 0) {
        [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, line.data(), line.size());
    }
#else
    (void)line;
#endif
}

} // namespace

bool deriveNativeKey(std::string_view password, const NativeHeader& header, std::uint8_t* key,
                     std::size_t keySize)
{
    noteDerivation();
    // The header holds memory in KiB and libsodium wants bytes. Widening to size_t before
    // multiplying keeps large values exact on 64-bit systems: 4194304 KiB is 2^32 bytes, too much
    // for 32 bits.
    return crypto_pwhash(key, keySize, password.data(), password.size(), header.salt.data(),
                         header.cost.passes, std::size_t{header.cost.memoryKiB} * 1024,
                         crypto_pwhash_ALG_ARGON2ID13) == 0;
}

bool deriveOpenSslKeyAndIv(std::string_view password, const std::uint8_t* salt, std::uint8_t* keyIv,
                           std::size_t keyIvSize)
{
    return PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt,
                             static_cast<int>(openssl::kSaltSize), openssl::kIterations,
                             EVP_sha256(), static_cast<int>(keyIvSize), keyIv) == 1;
}

bool deriveAgeWrapKey(std::string_view password, const std::uint8_t* salt, unsigned workFactor,
                      std::uint8_t* key)
{
    noteDerivation("CRYPT: test: scrypt derivation\n");
    std::uint8_t labelled[age::kScryptLabel.size() + age::kScryptSaltSize];
    std::memcpy(labelled, age::kScryptLabel.data(), age::kScryptLabel.size());
    std::memcpy(labelled + age::kScryptLabel.size(), salt, age::kScryptSaltSize);
    return age::scrypt(password, labelled, sizeof labelled, workFactor, key);
}

#ifdef VORNIK_CRYPT_TEST_BUILD

unsigned ageWorkFactor()
{
    return 10;
}

bool injectedAgeFileKey(std::uint8_t* key, std::size_t size)
{
    const char* hex = std::getenv("VORNIK_CRYPT_TEST_AGE_FILE_KEY");
    std::size_t length = 0;
    return hex != nullptr && *hex != '\0' &&
           sodium_hex2bin(key, size, hex, std::strlen(hex), nullptr, &length, nullptr) == 0 &&
           length == size;
}

Argon2Parameters writingParameters()
{
    return {1, 256};
}

Status newSalt(std::uint8_t* salt, std::size_t size)
{
    const char* hex = std::getenv("VORNIK_CRYPT_TEST_SALT");
    // An empty variable counts as unset and gives a random salt.
    if (hex == nullptr || *hex == '\0') {
        randombytes_buf(salt, size);
        return Status::success();
    }
    // The first `size` bytes of the given hex (the OpenSSL format takes 8 of them).
    std::uint8_t fixed[64];
    std::size_t length = 0;
    // Decoding goes to a local buffer, so the caller's salt is untouched when the hex is refused.
    // Text that is not hex, more than 64 bytes, or fewer than `size` bytes is an error; 8 bytes
    // need at least 16 digits.
    if (sodium_hex2bin(fixed, sizeof fixed, hex, std::strlen(hex), nullptr, &length, nullptr) !=
            0 ||
        length < size)
        return {UsageError, "VORNIK_CRYPT_TEST_SALT must hold at least " + std::to_string(size) +
                                " bytes in hex"};
    std::memcpy(salt, fixed, size);
    return Status::success();
}

Status newFileSalt(std::uint8_t* fileSalt, std::size_t size)
{
    // Counts the fixed salts given out by this process; random ones do not advance it. It is a
    // plain static, so calls must not overlap.
    static std::uint32_t issued = 0;
    const char* hex = std::getenv("VORNIK_CRYPT_TEST_FILE_SALT");
    if (hex == nullptr || *hex == '\0') {
        randombytes_buf(fileSalt, size);
        return Status::success();
    }
    std::size_t length = 0;
    if (size < 4 ||
        sodium_hex2bin(fileSalt, size, hex, std::strlen(hex), nullptr, &length, nullptr) != 0 ||
        length != size)
        return {UsageError,
                "VORNIK_CRYPT_TEST_FILE_SALT must hold " + std::to_string(size) + " bytes in hex"};
    std::uint32_t tail = (std::uint32_t{fileSalt[size - 4]} << 24) |
                         (std::uint32_t{fileSalt[size - 3]} << 16) |
                         (std::uint32_t{fileSalt[size - 2]} << 8) | fileSalt[size - 1];
    // A value ending in 00 00 00 ff gives a second salt ending in 00 00 01 00. Past ff ff ff ff
    // the sum wraps to zero, with no carry into the bytes before the last four.
    tail += issued++;
    for (std::size_t i = 0; i < 4; ++i)
        fileSalt[size - 1 - i] = static_cast<std::uint8_t>(tail >> (8 * i));
    return Status::success();
}

bool forceNamedTemporaryOutput()
{
    const char* value = std::getenv("VORNIK_CRYPT_TEST_NO_TMPFILE");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

#else

unsigned ageWorkFactor()
{
    return age::kDefaultWorkFactor;
}

bool injectedAgeFileKey(std::uint8_t*, std::size_t)
{
    return false;
}

Argon2Parameters writingParameters()
{
    // The libsodium limit is in bytes, the stored cost in KiB.
    return {crypto_pwhash_argon2id_OPSLIMIT_MODERATE,
            static_cast<std::uint32_t>(crypto_pwhash_argon2id_MEMLIMIT_MODERATE / 1024)};
}

Status newSalt(std::uint8_t* salt, std::size_t size)
{
    randombytes_buf(salt, size);
    return Status::success();
}

Status newFileSalt(std::uint8_t* fileSalt, std::size_t size)
{
    randombytes_buf(fileSalt, size);
    return Status::success();
}

bool forceNamedTemporaryOutput()
{
    return false;
}

#endif

} // namespace vornik::crypt
