#include "NativeFormat.h"

#include "PipelinedSink.h"
#include "SecretBuffer.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <openssl/evp.h>
#include <sodium.h>
#include <vector>

namespace vornik::crypt {

namespace native {

bool parametersAcceptable(const Argon2Parameters& p)
{
    return p.passes >= kMinPasses && p.passes <= kMaxPasses && p.memoryKiB >= kMinMemoryKiB &&
           p.memoryKiB <= kMaxMemoryKiB;
}

} // namespace native

namespace {

using namespace native;

constexpr std::size_t kKeySize = 32;

void putBigEndian32(std::uint8_t* out, std::uint32_t value)
{
    out[0] = static_cast<std::uint8_t>(value >> 24);
    out[1] = static_cast<std::uint8_t>(value >> 16);
    out[2] = static_cast<std::uint8_t>(value >> 8);
    out[3] = static_cast<std::uint8_t>(value);
}

std::uint32_t getBigEndian32(const std::uint8_t* in)
{
    return (std::uint32_t{in[0]} << 24) | (std::uint32_t{in[1]} << 16) |
           (std::uint32_t{in[2]} << 8) | std::uint32_t{in[3]};
}

// 11-byte big-endian chunk counter, then 1 for the last chunk, 0 otherwise.
void makeNonce(std::uint64_t counter, bool last, std::uint8_t* nonce)
{
    std::memset(nonce, 0, kNonceSize);
    for (int i = 0; i < 8; ++i)
        nonce[10 - i] = static_cast<std::uint8_t>(counter >> (8 * i));
    nonce[11] = last ? 1 : 0;
}

Status deriveKey(std::string_view password, const std::uint8_t* salt,
                 const Argon2Parameters& parameters, SecretBuffer& key)
{
    if (!key.valid())
        return {InternalError, "cannot lock memory for the key"};
    if (crypto_pwhash(key.data(), key.size(), password.data(), password.size(), salt,
                      parameters.passes, std::size_t{parameters.memoryKiB} * 1024,
                      crypto_pwhash_ALG_ARGON2ID13) != 0)
        return {InternalError, "key derivation failed (out of memory)"};
    return Status::success();
}

// One AES-256-GCM context per worker, all under the same key, with the whole
// header as additional data for every chunk.
class ChunkCipher
{
public:
    ChunkCipher(bool encrypting, const SecretBuffer& key, const std::uint8_t* header,
                std::size_t workers)
        : header_(header)
    {
        for (std::size_t i = 0; i < workers; ++i) {
            EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
            const int ok =
                ctx == nullptr ? 0
                : encrypting
                    ? EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key.data(), nullptr)
                    : EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key.data(), nullptr);
            if (ok != 1)
                valid_ = false;
            contexts_.push_back(ctx);
        }
    }
    ~ChunkCipher()
    {
        // EVP_CIPHER_CTX_free wipes the key schedule.
        for (EVP_CIPHER_CTX* ctx : contexts_)
            EVP_CIPHER_CTX_free(ctx);
    }
    ChunkCipher(const ChunkCipher&) = delete;
    ChunkCipher& operator=(const ChunkCipher&) = delete;

    bool valid() const { return valid_; }

    // in: length bytes; out: length bytes and the tag.
    bool seal(std::size_t worker, std::uint64_t counter, bool last, const std::uint8_t* in,
              std::size_t length, std::uint8_t* out)
    {
        EVP_CIPHER_CTX* ctx = contexts_[worker];
        std::uint8_t nonce[kNonceSize];
        makeNonce(counter, last, nonce);
        int n = 0;
        if (EVP_EncryptInit_ex(ctx, nullptr, nullptr, nullptr, nonce) != 1 ||
            EVP_EncryptUpdate(ctx, nullptr, &n, header_, static_cast<int>(kHeaderSize)) != 1)
            return false;
        if (length > 0 && EVP_EncryptUpdate(ctx, out, &n, in, static_cast<int>(length)) != 1)
            return false;
        return EVP_EncryptFinal_ex(ctx, out + length, &n) == 1 &&
               EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize),
                                   out + length) == 1;
    }

    // in: sealedLength bytes (ciphertext and tag); out: sealedLength - tag bytes.
    bool open(std::size_t worker, std::uint64_t counter, bool last, const std::uint8_t* in,
              std::size_t sealedLength, std::uint8_t* out)
    {
        EVP_CIPHER_CTX* ctx = contexts_[worker];
        const std::size_t length = sealedLength - kTagSize;
        std::uint8_t nonce[kNonceSize];
        makeNonce(counter, last, nonce);
        std::uint8_t tag[kTagSize];
        std::memcpy(tag, in + length, kTagSize);
        int n = 0;
        if (EVP_DecryptInit_ex(ctx, nullptr, nullptr, nullptr, nonce) != 1 ||
            EVP_DecryptUpdate(ctx, nullptr, &n, header_, static_cast<int>(kHeaderSize)) != 1)
            return false;
        if (length > 0 && EVP_DecryptUpdate(ctx, out, &n, in, static_cast<int>(length)) != 1)
            return false;
        if (EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize), tag) != 1)
            return false;
        return EVP_DecryptFinal_ex(ctx, out + length, &n) == 1;
    }

private:
    const std::uint8_t* header_;
    std::vector<EVP_CIPHER_CTX*> contexts_;
    bool valid_ = true;
};

const Status kDamaged{AuthenticationFailed, "wrong password or damaged data"};

} // namespace

Status encryptNative(ByteSource& plain, ByteSink& out, std::string_view password,
                     ChunkWorkers& workers, const BatchDone& batchDone)
{
    const Argon2Parameters parameters = writingParameters();
    std::uint8_t header[kHeaderSize];
    std::memcpy(header, kMagic, kMagicSize);
    header[kMagicSize] = kVersion;
    putBigEndian32(header + kMagicSize + 1, parameters.passes);
    putBigEndian32(header + kMagicSize + 5, parameters.memoryKiB);
    std::uint8_t* salt = header + kMagicSize + 9;
    if (Status s = newSalt(salt, kSaltSize); !s.ok())
        return s;

    SecretBuffer key(kKeySize);
    if (Status s = deriveKey(password, salt, parameters, key); !s.ok())
        return s;
    ChunkCipher cipher(true, key, header, workers.count());
    if (!cipher.valid())
        return {InternalError, "cannot set up AES-256-GCM"};
    if (Status s = out.write(header, kHeaderSize); !s.ok())
        return s;

    WipedBytes input(kChunksPerBatch * kChunkSize);
    PipelinedSink pipe(out, kChunksPerBatch * kSealedChunkSize);
    std::size_t carry = 0;
    std::uint64_t counter = 0;
    for (;;) {
        std::size_t got = 0;
        if (Status s = plain.read(input.data() + carry, input.size() - carry, got); !s.ok())
            return s;
        const std::size_t filled = carry + got;
        // A short read means the end. A full batch keeps its last chunk back,
        // since only the next read can tell whether that chunk is the last one.
        const bool end = filled < input.size();
        const std::size_t chunks =
            end ? std::max<std::size_t>(1, (filled + kChunkSize - 1) / kChunkSize)
                : kChunksPerBatch - 1;
        const std::size_t lastLength = end ? filled - (chunks - 1) * kChunkSize : kChunkSize;

        std::uint8_t* const sealed = pipe.buffer();
        std::atomic<bool> failed{false};
        workers.run(chunks, [&](std::size_t i, std::size_t worker) {
            const bool last = end && i == chunks - 1;
            const std::size_t length = last ? lastLength : kChunkSize;
            if (!cipher.seal(worker, counter + i, last, input.data() + i * kChunkSize, length,
                             sealed + i * kSealedChunkSize))
                failed = true;
        });
        if (failed)
            return {InternalError, "AES-256-GCM encryption failed"};
        const std::size_t sealedBytes = (chunks - 1) * kSealedChunkSize + lastLength + kTagSize;
        if (Status s = pipe.submit(sealedBytes); !s.ok())
            return s;
        counter += chunks;
        if (batchDone)
            batchDone();
        if (end)
            break;
        std::memmove(input.data(), input.data() + chunks * kChunkSize, kChunkSize);
        carry = kChunkSize;
    }
    return pipe.finish();
}

Status decryptNative(ByteSource& in, ByteSink& out, std::string_view password,
                     ChunkWorkers& workers, const BatchDone& batchDone)
{
    std::uint8_t header[kHeaderSize];
    std::memcpy(header, kMagic, kMagicSize);
    std::size_t got = 0;
    if (Status s = in.read(header + kMagicSize, kHeaderSize - kMagicSize, got); !s.ok())
        return s;
    if (got < kHeaderSize - kMagicSize)
        return {AuthenticationFailed, "the data ends inside its header: it is truncated"};
    if (header[kMagicSize] != kVersion)
        return {UnrecognisedInput,
                "unsupported format version " + std::to_string(header[kMagicSize])};
    const Argon2Parameters parameters{getBigEndian32(header + kMagicSize + 1),
                                      getBigEndian32(header + kMagicSize + 5)};
    if (!parametersAcceptable(parameters))
        return {UnrecognisedInput, "the key-derivation cost in the header is out of bounds (" +
                                       std::to_string(parameters.passes) + " passes, " +
                                       std::to_string(parameters.memoryKiB) + " KiB)"};

    SecretBuffer key(kKeySize);
    if (Status s = deriveKey(password, header + kMagicSize + 9, parameters, key); !s.ok())
        return s;
    ChunkCipher cipher(false, key, header, workers.count());
    if (!cipher.valid())
        return {InternalError, "cannot set up AES-256-GCM"};

    std::vector<std::uint8_t> sealed(kChunksPerBatch * kSealedChunkSize);
    PipelinedSink pipe(out, kChunksPerBatch * kChunkSize);
    std::size_t carry = 0;
    std::uint64_t counter = 0;
    for (;;) {
        if (Status s = in.read(sealed.data() + carry, sealed.size() - carry, got); !s.ok())
            return s;
        const std::size_t filled = carry + got;
        const bool end = filled < sealed.size();
        std::size_t chunks = kChunksPerBatch - 1;
        std::size_t lastSealed = kSealedChunkSize;
        if (end) {
            if (filled == 0)
                return {AuthenticationFailed, "the data ends before its last chunk: it is "
                                              "truncated"};
            chunks = (filled + kSealedChunkSize - 1) / kSealedChunkSize;
            lastSealed = filled - (chunks - 1) * kSealedChunkSize;
            // A last chunk too short for its tag, or an empty last chunk
            // after others (the writer never makes one), is damage.
            if (lastSealed < kTagSize || (lastSealed == kTagSize && counter + chunks > 1))
                return kDamaged;
        }

        std::uint8_t* const plain = pipe.buffer();
        std::atomic<bool> failed{false};
        workers.run(chunks, [&](std::size_t i, std::size_t worker) {
            const bool last = end && i == chunks - 1;
            if (failed)
                return;
            if (!cipher.open(worker, counter + i, last, sealed.data() + i * kSealedChunkSize,
                             last ? lastSealed : kSealedChunkSize, plain + i * kChunkSize))
                failed = true;
        });
        if (failed)
            return kDamaged;
        const std::size_t plainBytes = (chunks - 1) * kChunkSize + lastSealed - kTagSize;
        if (Status s = pipe.submit(plainBytes); !s.ok())
            return s;
        counter += chunks;
        if (batchDone)
            batchDone();
        if (end)
            break;
        std::memmove(sealed.data(), sealed.data() + chunks * kSealedChunkSize, kSealedChunkSize);
        carry = kSealedChunkSize;
    }
    return pipe.finish();
}

} // namespace vornik::crypt
