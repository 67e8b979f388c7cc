// The OpenSSL-compatible decoder. The input is everything after "Salted__".
// Properties: a salt cut short is damage (3) with no output; otherwise the
// streaming decoder agrees with a one-shot AES-256-CBC decryption under the
// same key (status and bytes), and a success needs a ciphertext of whole
// blocks and gives 1 to 16 bytes fewer. The input is also taken as a
// plaintext: the encoder writes "Salted__", the salt and whole blocks of the
// documented count, the decoder gives the plaintext back, and a stream cut
// inside a block is refused. One input in 64 is stretched across the
// decoder's 4 MiB block boundary first.

#include "BuildProfile.h"
#include "FuzzSupport.h"
#include "MemoryStreams.h"
#include "OpenSslFormat.h"

#include <algorithm>
#include <cstring>
#include <openssl/evp.h>
#include <string>

using namespace vornik;
using namespace vornik::crypt;
using fuzz::Bytes;

namespace {

constexpr std::size_t kBlock = 16;

struct OneShot
{
    bool ok = false;
    Bytes plain;
};

OneShot decryptAtOnce(const std::uint8_t* salt, const std::uint8_t* ciphertext, std::size_t size)
{
    std::uint8_t keyIv[48];
    FUZZ_REQUIRE(deriveOpenSslKeyAndIv(fuzz::kPassword, salt, keyIv, sizeof keyIv), "derive");
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    OneShot result;
    result.plain.resize(size + kBlock);
    int n = 0;
    int final = 0;
    result.ok =
        EVP_DecryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, keyIv, keyIv + 32) == 1 &&
        EVP_DecryptUpdate(ctx, result.plain.data(), &n, ciphertext, static_cast<int>(size)) == 1 &&
        EVP_DecryptFinal_ex(ctx, result.plain.data() + n, &final) == 1;
    EVP_CIPHER_CTX_free(ctx);
    result.plain.resize(result.ok ? static_cast<std::size_t>(n + final) : 0);
    return result;
}

Status decrypt(const std::uint8_t* data, std::size_t size, MemorySink& out)
{
    MemorySource in(data, size);
    return decryptOpenSsl(in, out, fuzz::kPassword, {});
}

void checkDecoder(const std::uint8_t* data, std::size_t size)
{
    MemorySink out;
    const Status status = decrypt(data, size, out);
    const std::string details = "status " + std::to_string(status.code()) + " (" +
                                status.message() + ") for " + std::to_string(size) + " bytes";
    if (size < openssl::kSaltSize) {
        FUZZ_REQUIRE(status.code() == AuthenticationFailed && out.bytes.empty(), details);
        return;
    }
    const std::size_t cipherSize = size - openssl::kSaltSize;
    const OneShot expected = decryptAtOnce(data, data + openssl::kSaltSize, cipherSize);
    if (expected.ok) {
        FUZZ_REQUIRE(status.ok() && out.bytes == expected.plain && out.finished, details);
        FUZZ_REQUIRE(cipherSize % kBlock == 0 && cipherSize >= kBlock, details);
        FUZZ_REQUIRE(out.bytes.size() < cipherSize && out.bytes.size() + kBlock >= cipherSize,
                     details);
    } else {
        FUZZ_REQUIRE(status.code() == AuthenticationFailed, details);
    }
}

void checkRoundTrip(const Bytes& plain)
{
    MemorySource source(plain.data(), plain.size());
    MemorySink encrypted;
    FUZZ_REQUIRE(encryptOpenSsl(source, encrypted, fuzz::kPassword, {}).ok(), "encrypt");
    const Bytes& file = encrypted.bytes;
    const std::size_t expectedSize =
        kMagicSize + openssl::kSaltSize + (plain.size() / kBlock + 1) * kBlock;
    FUZZ_REQUIRE(file.size() == expectedSize,
                 std::to_string(plain.size()) + " bytes became " + std::to_string(file.size()));
    static const std::uint8_t header[] = {'S', 'a', 'l', 't', 'e', 'd', '_', '_',
                                          0,   1,   2,   3,   4,   5,   6,   7};
    FUZZ_REQUIRE(std::memcmp(file.data(), header, sizeof header) == 0, fuzz::describeBytes(file));

    MemorySink out;
    const Status s = decrypt(file.data() + kMagicSize, file.size() - kMagicSize, out);
    FUZZ_REQUIRE(s.ok() && out.bytes == plain, s.message());

    for (std::size_t cut = 1; cut < kBlock; cut += 7) {
        MemorySink damaged;
        const Status t = decrypt(file.data() + kMagicSize, file.size() - kMagicSize - cut, damaged);
        FUZZ_REQUIRE(t.code() == AuthenticationFailed,
                     "cut " + std::to_string(cut) + ": " + t.message());
    }
}

// One input in 64, chosen by a hash rather than by a byte that the fuzzer
// would soon learn to set, since stretched inputs are slow.
bool stretchThisOne(const std::uint8_t* data, std::size_t size)
{
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < size; ++i)
        h = (h ^ data[i]) * 16777619u;
    return h % 64 == 0;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::prepareHarness();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    checkDecoder(data, size);
    Bytes plain(data, data + size);
    if (size > 0 && stretchThisOne(data, size)) {
        // Around the 4 MiB block in which the decoder reads.
        const std::size_t target = (std::size_t{4} << 20) - 48 + size % 97;
        plain.reserve(target);
        while (plain.size() < target)
            plain.insert(plain.end(), data, data + std::min(size, target - plain.size()));
        checkDecoder(plain.data(), plain.size());
    }
    checkRoundTrip(plain);
    return 0;
}
