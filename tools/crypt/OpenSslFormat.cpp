/*
 * Encrypts and decrypts streams in the form of `openssl enc`, with AES-256-CBC under a key and IV
 * derived from the password and a salt. Both directions get the salt first, newly made or read
 * from the input, then derive the key material, set up a cipher context and share one loop that
 * streams blocks and closes with the final padded block. The sink is finished only after that last
 * block is accepted, though earlier output has been written by then.
 */
#include "OpenSslFormat.h"

#include "BuildProfile.h"
#include "SecretBuffer.h"

#include <cstring>
#include <memory>
#include <openssl/evp.h>

namespace vornik::crypt {

namespace {

constexpr std::size_t kKeySize = 32;
constexpr std::size_t kIvSize = 16;
constexpr std::size_t kBlock = 4 << 20;

struct ContextFree
{
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using Context = std::unique_ptr<EVP_CIPHER_CTX, ContextFree>;

// Key and IV, 48 bytes, as `openssl enc -pbkdf2` derives them.
Status deriveKeyAndIv(std::string_view password, const std::uint8_t* salt, SecretBuffer& keyIv)
{
    if (!keyIv.valid())
        return {InternalError, "cannot lock memory for the key"};
    if (!deriveOpenSslKeyAndIv(password, salt, keyIv.data(), keyIv.size()))
        return {InternalError, "PBKDF2 failed"};
    return Status::success();
}

// Runs the whole of `in` through `ctx` to `out`, then the final block.
Status pump(EVP_CIPHER_CTX* ctx, bool encrypting, ByteSource& in, ByteSink& out,
            const BatchDone& batchDone)
{
    // Sized to the input when it is shorter than a block; one byte more, so
    // that reading it all is a short read.
    const std::optional<std::uint64_t> remaining = in.remainingAtMost();
    // For 100 bytes left, the block is 101: the first read returns 100, which is short, and the
    // loop ends without a second read. An input of exactly 4 MiB keeps the full block, and a
    // second read returning 0 ends it.
    const std::size_t block =
        remaining && *remaining < kBlock ? static_cast<std::size_t>(*remaining) + 1 : kBlock;
    WipedBytes input(block);
    // CBC can release up to one 16-byte block more than it was given, from bytes held back by an
    // earlier update.
    WipedBytes output(block + 16);
    for (;;) {
        std::size_t got = 0;
        if (Status s = in.read(input.data(), input.size(), got); !s.ok())
            return s;
        if (got == 0)
            break;
        int n = 0;
        const int ok =
            encrypting
                ? EVP_EncryptUpdate(ctx, output.data(), &n, input.data(), static_cast<int>(got))
                : EVP_DecryptUpdate(ctx, output.data(), &n, input.data(), static_cast<int>(got));
        if (ok != 1)
            return {InternalError, "AES-256-CBC failed"};
        if (Status s = out.write(output.data(), static_cast<std::size_t>(n)); !s.ok())
            return s;
        if (batchDone)
            batchDone();
        // A short read counts as the end of the input, so a source must fill the buffer whenever
        // it has enough left.
        if (got < input.size())
            break;
    }
    // Encryption adds 1 to 16 bytes of padding here, so even empty input yields one 16-byte block;
    // decrypting an empty body fails instead.
    int n = 0;
    if (encrypting) {
        if (EVP_EncryptFinal_ex(ctx, output.data(), &n) != 1)
            return {InternalError, "AES-256-CBC failed"};
    } else if (EVP_DecryptFinal_ex(ctx, output.data(), &n) != 1) {
        // Bad padding: a wrong password, or damaged or truncated data.
        return {AuthenticationFailed, "wrong password or damaged data"};
    }
    if (Status s = out.write(output.data(), static_cast<std::size_t>(n)); !s.ok())
        return s;
    return out.finish();
}

} // namespace

Status encryptOpenSsl(ByteSource& plain, ByteSink& out, std::string_view password,
                      const BatchDone& batchDone)
{
    std::uint8_t header[kMagicSize + openssl::kSaltSize];
    std::uint8_t* const salt = header + kMagicSize;
    std::memcpy(header, openssl::kMagic, kMagicSize);
    if (Status s = newSalt(salt, openssl::kSaltSize); !s.ok())
        return s;
    SecretBuffer keyIv(kKeySize + kIvSize);
    if (Status s = deriveKeyAndIv(password, salt, keyIv); !s.ok())
        return s;
    Context ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, keyIv.data(),
                                   keyIv.data() + kKeySize) != 1)
        return {InternalError, "cannot set up AES-256-CBC"};
    // Written only once key and cipher are ready, so that a failure before this leaves the sink
    // untouched.
    if (Status s = out.write(header, sizeof header); !s.ok())
        return s;
    return pump(ctx.get(), true, plain, out, batchDone);
}

Status decryptOpenSsl(ByteSource& in, ByteSink& out, std::string_view password,
                      const BatchDone& batchDone)
{
    std::uint8_t salt[openssl::kSaltSize];
    std::size_t got = 0;
    if (Status s = in.read(salt, sizeof salt, got); !s.ok())
        return s;
    if (got < sizeof salt)
        return {AuthenticationFailed, "the data ends inside its salt: it is truncated"};
    SecretBuffer keyIv(kKeySize + kIvSize);
    if (Status s = deriveKeyAndIv(password, salt, keyIv); !s.ok())
        return s;
    Context ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, keyIv.data(),
                                   keyIv.data() + kKeySize) != 1)
        return {InternalError, "cannot set up AES-256-CBC"};
    return pump(ctx.get(), false, in, out, batchDone);
}

} // namespace vornik::crypt
