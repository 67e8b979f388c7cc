/*
 * Encrypts and decrypts age files that are locked with a passphrase. Scrypt turns the passphrase
 * into a wrap key, which seals a random file key inside the header; HKDF derives from the file key
 * one key for the header's MAC and another for the payload. The payload is a nonce followed by
 * chunks, each sealed with its own tag, which ChunkCipher handles on several workers at once.
 * Decryption checks in order of cost and dependence: header, payload nonce, shape of the first
 * batch, passphrase, header MAC, and then the chunk tags.
 */
#include "AgeFormat.h"

#include "AgeHeader.h"
#include "AgePrimitives.h"
#include "BuildProfile.h"
#include "ChunkStream.h"
#include "PipelinedSink.h"
#include "SecretBuffer.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <vector>

namespace vornik::crypt {

namespace {

using namespace age;

constexpr std::size_t kChunkNonceSize = 12;
// These labels keep the two keys derived from one file key apart. Encryption and decryption must
// use the same ones, or the MAC and the chunk tags will not match.
constexpr std::string_view kHeaderKeyInfo = "header";
constexpr std::string_view kPayloadKeyInfo = "payload";

// The header's remaining bytes first, then the rest of the stream.
class PrefixedSource : public ByteSource
{
public:
    PrefixedSource(std::vector<std::uint8_t> prefix, ByteSource& rest)
        : prefix_(std::move(prefix)), rest_(rest)
    {
    }
    Status read(std::uint8_t* buffer, std::size_t size, std::size_t& got) override
    {
        // Goes on into rest_ within the same call once the prefix is used up, because readers take
        // a short count as the end of the data. The test for zero keeps memcpy away from the null
        // pointer an empty vector may give.
        const std::size_t take = std::min(size, prefix_.size() - used_);
        if (take > 0)
            std::memcpy(buffer, prefix_.data() + used_, take);
        used_ += take;
        std::size_t more = 0;
        Status s = take < size ? rest_.read(buffer + take, size - take, more) : Status::success();
        got = take + more;
        return s;
    }
    std::optional<std::uint64_t> remainingAtMost() const override
    {
        const std::optional<std::uint64_t> rest = rest_.remainingAtMost();
        if (!rest)
            return std::nullopt;
        return *rest + (prefix_.size() - used_);
    }
    std::uint64_t fileOffset() const override
    {
        // rest_ is already past the bytes still waiting in prefix_, so they are subtracted: with
        // rest_ at 1000 and 40 bytes unread, the position is 960.
        const std::uint64_t offset = rest_.fileOffset();
        const std::uint64_t buffered = prefix_.size() - used_;
        return offset >= buffered ? offset - buffered : 0;
    }

private:
    std::vector<std::uint8_t> prefix_;
    ByteSource& rest_;
    std::size_t used_ = 0;
};

// run gives makeChunkNonce a buffer of kChunkNonceSize bytes, so the two constants have to agree.
static_assert(kChunkNonceSize == kChunkNonceBytes);

// One ChaCha20-Poly1305 context per worker, all under the payload key.
class ChunkCipher
{
public:
    // The key and the direction are set once here, and run changes only the nonce. A context that
    // failed is stored as well, possibly as null, which the destructor's free accepts; callers
    // must therefore check valid() before run.
    ChunkCipher(bool encrypting, const SecretBuffer& key, std::size_t workers)
        : encrypting_(encrypting)
    {
        for (std::size_t i = 0; i < workers; ++i) {
            EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
            if (ctx == nullptr || EVP_CipherInit_ex(ctx, EVP_chacha20_poly1305(), nullptr,
                                                    key.data(), nullptr, encrypting ? 1 : 0) != 1)
                valid_ = false;
            contexts_.push_back(ctx);
        }
    }
    ~ChunkCipher()
    {
        for (EVP_CIPHER_CTX* ctx : contexts_)
            EVP_CIPHER_CTX_free(ctx);
    }
    // A copy would free the same contexts a second time.
    ChunkCipher(const ChunkCipher&) = delete;
    ChunkCipher& operator=(const ChunkCipher&) = delete;

    bool valid() const { return valid_; }

    // Encrypting: in holds length bytes, out gets them sealed and the tag.
    // Decrypting: in holds length bytes and the tag, out gets length bytes.
    bool run(std::size_t worker, std::uint64_t counter, bool last, const std::uint8_t* in,
             std::size_t length, std::uint8_t* out)
    {
        // Calls may run in parallel as long as no two of them use the same worker number at the
        // same time, since a context holds the state of one chunk.
        EVP_CIPHER_CTX* ctx = contexts_[worker];
        std::uint8_t nonce[kChunkNonceSize];
        makeChunkNonce(counter, last, nonce);
        // The null cipher and key keep those set in the constructor, and -1 keeps the direction.
        if (EVP_CipherInit_ex(ctx, nullptr, nullptr, nullptr, nonce, -1) != 1)
            return false;
        // The tag has to be set before EVP_CipherFinal_ex, which compares it. It is copied first
        // because the control call takes a pointer to non-const data.
        if (!encrypting_) {
            std::uint8_t tag[kTagSize];
            std::memcpy(tag, in + length, kTagSize);
            if (EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_AEAD_SET_TAG, kTagSize, tag) != 1)
                return false;
        }
        int n = 0;
        // An empty chunk skips the update but still has a tag, which the final call makes or
        // checks. When decrypting, `out` is filled before the tag is checked, so its contents must
        // not be used if run returns false.
        if (length > 0 && EVP_CipherUpdate(ctx, out, &n, in, static_cast<int>(length)) != 1)
            return false;
        if (EVP_CipherFinal_ex(ctx, out + length, &n) != 1)
            return false;
        return !encrypting_ ||
               EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_AEAD_GET_TAG, kTagSize, out + length) == 1;
    }

private:
    const bool encrypting_;
    std::vector<EVP_CIPHER_CTX*> contexts_;
    bool valid_ = true;
};

Status damagedPayload(const std::string& name, const std::string& why)
{
    return {AuthenticationFailed, "the age payload of " + name + " " + why};
}

// The next batch of sealed chunks, with what can be checked without the key:
// a last chunk that exists and holds a tag, and is empty only when it is the
// only one.
constexpr ChunkSizes kSizes{kChunkSize, kSealedChunkSize, kTagSize};

Status nextSealedBatch(ChunkBatches& batches, std::uint64_t counter, BatchLayout& layout,
                       const std::string& name)
{
    // `end` is looked at only after a successful read, so a read error is passed on as it is and
    // not reported as a damaged payload.
    SealedEnd end = SealedEnd::Sound;
    if (Status s = nextSealedBatch(batches, kSizes, counter, layout, end); !s.ok())
        return s;
    switch (end) {
    case SealedEnd::Sound:
        break;
    case SealedEnd::NoChunk:
        return damagedPayload(name, "holds no chunk: the file is truncated");
    case SealedEnd::ShortLastChunk:
        return damagedPayload(name, "ends in a piece shorter than a tag: it is truncated or "
                                    "has data appended");
    case SealedEnd::EmptyLastChunk:
        return damagedPayload(name, "ends in an empty chunk after others, which no writer makes");
    }
    return Status::success();
}

// The file key, unwrapped from the scrypt stanza with the passphrase.
Status openFileKey(const ScryptStanza& stanza, std::string_view password, const std::string& name,
                   SecretBuffer& fileKey)
{
    SecretBuffer wrapKey(kKeySize);
    if (!wrapKey.valid())
        return {InternalError, "out of memory"};
    if (!deriveAgeWrapKey(password, stanza.salt.data(), stanza.workFactor, wrapKey.data()))
        return {InternalError, "scrypt failed (out of memory?) for a work factor of 2^" +
                                   std::to_string(stanza.workFactor)};
    // A fixed nonce is enough because each wrap key comes from a fresh random salt and seals just
    // one file key.
    const std::uint8_t zeroNonce[kChunkNonceSize] = {};
    // A wrong passphrase and a changed stanza both show up as a tag that does not match, so the
    // message has to name both.
    if (!openChaCha(wrapKey.data(), zeroNonce, stanza.body.data(), kFileKeySize, fileKey.data()))
        return {AuthenticationFailed, "wrong passphrase for " + name +
                                          " (or its age header's passphrase stanza was changed)"};
    return Status::success();
}

} // namespace

// Writes the header, the payload nonce and then the sealed chunks. The file key is random and the
// passphrase only wraps it, so two files with the same passphrase share no keys.
Status encryptAge(ByteSource& plain, ByteSink& out, std::string_view password,
                  ChunkWorkers& workers, const BatchDone& batchDone)
{
    SecretBuffer fileKey(kFileKeySize);
    SecretBuffer wrapKey(kKeySize);
    SecretBuffer macKey(kKeySize);
    SecretBuffer payloadKey(kKeySize);
    if (!fileKey.valid() || !wrapKey.valid() || !macKey.valid() || !payloadKey.valid())
        return {InternalError, "out of memory"};

    std::uint8_t salt[kScryptSaltSize];
    std::uint8_t payloadNonce[kPayloadNonceSize];
    if (RAND_bytes(fileKey.data(), static_cast<int>(fileKey.size())) != 1 ||
        RAND_bytes(salt, sizeof salt) != 1 || RAND_bytes(payloadNonce, sizeof payloadNonce) != 1)
        return {InternalError, "the random number generator failed"};
    const unsigned workFactor = ageWorkFactor();
    if (!deriveAgeWrapKey(password, salt, workFactor, wrapKey.data()))
        return {InternalError, "scrypt failed (out of memory?)"};

    Header header;
    Stanza stanza;
    // The salt and the work factor are stored in the open, because decryption needs both to derive
    // the wrap key again from the passphrase.
    stanza.arguments = {"scrypt", encodeBase64NoPadding(salt, sizeof salt),
                        std::to_string(workFactor)};
    stanza.body.resize(kFileKeySize + kTagSize);
    const std::uint8_t zeroNonce[kChunkNonceSize] = {};
    if (!sealChaCha(wrapKey.data(), zeroNonce, fileKey.data(), kFileKeySize, stanza.body.data()))
        return {InternalError, "ChaCha20-Poly1305 failed"};
    header.stanzas.push_back(std::move(stanza));
    // Formatted a first time without the real MAC, only to get the bytes it covers; the text that
    // is written is formatted again below, once header.mac is filled in.
    std::string text = formatHeader(header);
    // What the MAC covers ends with "---", before the space and the MAC.
    header.macInput = text.substr(0, text.rfind("---") + 3);
    if (!hkdfSha256(fileKey.data(), fileKey.size(), nullptr, 0, kHeaderKeyInfo, macKey.data()) ||
        !hmacSha256(macKey.data(), header.macInput, header.mac.data()) ||
        !hkdfSha256(fileKey.data(), fileKey.size(), payloadNonce, sizeof payloadNonce,
                    kPayloadKeyInfo, payloadKey.data()))
        return {InternalError, "HKDF or HMAC failed"};
    text = formatHeader(header);
    if (Status s = out.write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        !s.ok())
        return s;
    // Header and nonce go straight to `out` before the pipe is set up, so they come ahead of every
    // chunk.
    if (Status s = out.write(payloadNonce, sizeof payloadNonce); !s.ok())
        return s;

    ChunkCipher cipher(true, payloadKey, workers.count());
    if (!cipher.valid())
        return {InternalError, "cannot set up ChaCha20-Poly1305"};
    ChunkBatches batches(plain, kChunkSize, kChunksPerBatch);
    PipelinedSink pipe(out);
    return sealStream(batches, pipe, workers, kSizes, nullptr, 0, batchDone,
                      Status{InternalError, "ChaCha20-Poly1305 encryption failed"},
                      [&](std::size_t worker, std::uint64_t counter, bool end,
                          const std::uint8_t* in, std::size_t length, std::uint8_t* sealed) {
                          return cipher.run(worker, counter, end, in, length, sealed);
                      });
}

// Nothing is handed to the output until the header's MAC has matched.
Status decryptAge(ByteSource& in, ByteSink& out, std::string_view password, ChunkWorkers& workers,
                  const BatchDone& batchDone, const std::string& name)
{
    Header header;
    std::vector<std::uint8_t> rest;
    if (Status s = readHeader(in, name, header, rest); !s.ok())
        return s;
    SecretBuffer fileKey(kFileKeySize);
    SecretBuffer macKey(kKeySize);
    SecretBuffer payloadKey(kKeySize);
    if (!fileKey.valid() || !macKey.valid() || !payloadKey.valid())
        return {InternalError, "out of memory"};
    // With an injected file key neither the stanza nor the passphrase is used, but the header's
    // MAC and the chunk tags are still checked with that key.
    const bool injected = injectedAgeFileKey(fileKey.data(), fileKey.size());
    ScryptStanza stanza;
    if (!injected) {
        if (Status s = scryptStanzaOf(header, name, stanza); !s.ok())
            return s;
    }

    // readHeader may have read beyond the header, and `rest` holds those bytes. From here on the
    // data must be read through `payload`, since reading `in` directly would skip them.
    PrefixedSource payload(std::move(rest), in);
    std::uint8_t payloadNonce[kPayloadNonceSize];
    std::size_t got = 0;
    if (Status s = payload.read(payloadNonce, sizeof payloadNonce, got); !s.ok())
        return s;
    if (got < sizeof payloadNonce)
        return {AuthenticationFailed, "the age header of " + name +
                                          " is not followed by the payload's 16-byte nonce: the "
                                          "file is truncated"};

    // The first batch is read and checked before scrypt runs, so that a file
    // with no payload or a cut first chunk costs no key derivation.
    ChunkBatches batches(payload, kSealedChunkSize, kChunksPerBatch);
    // This first batch is passed on to openStream below, so its chunks are not read again.
    BatchLayout layout;
    if (Status s = nextSealedBatch(batches, 0, layout, name); !s.ok())
        return s;

    if (!injected) {
        if (Status s = openFileKey(stanza, password, name, fileKey); !s.ok())
            return s;
    }
    std::uint8_t mac[kMacSize];
    if (!hkdfSha256(fileKey.data(), fileKey.size(), nullptr, 0, kHeaderKeyInfo, macKey.data()) ||
        !hmacSha256(macKey.data(), header.macInput, mac))
        return {InternalError, "HKDF or HMAC failed"};
    // The MAC can be checked only now because its key comes from the file key. CRYPTO_memcmp takes
    // the same time wherever the bytes differ.
    if (CRYPTO_memcmp(mac, header.mac.data(), kMacSize) != 0)
        return {AuthenticationFailed,
                "the age header's MAC of " + name + " does not match: the header was changed"};
    // The MAC does not cover the payload nonce, but a changed nonce gives another payload key, and
    // the first chunk's tag then fails.
    if (!hkdfSha256(fileKey.data(), fileKey.size(), payloadNonce, sizeof payloadNonce,
                    kPayloadKeyInfo, payloadKey.data()))
        return {InternalError, "HKDF failed"};

    ChunkCipher cipher(false, payloadKey, workers.count());
    if (!cipher.valid())
        return {InternalError, "cannot set up ChaCha20-Poly1305"};
    PipelinedSink pipe(out);
    // Chunk i of the batch is number counter + i of the stream: with a counter of 16, chunk 3 is
    // opened as number 19. Subtracting the tag size cannot wrap, because nextSealedBatch has
    // refused a last chunk shorter than a tag.
    const auto openBatch = [&](const BatchLayout& batch, std::uint64_t counter,
                               const std::uint8_t* sealed, std::uint8_t* plain) {
        if (forEachChunk(workers, batch, [&](std::size_t i, std::size_t worker) {
                return cipher.run(
                    worker, counter + i, batch.isStreamEnd(i), sealed + i * kSealedChunkSize,
                    batch.length(i, kSealedChunkSize) - kTagSize, plain + i * kChunkSize);
            }))
            return Status::success();
        // The nonce holds the chunk's number and whether it is the last, so a moved chunk, or a
        // file cut at a chunk boundary, fails its tag just as changed bytes do.
        return damagedPayload(name, "is damaged, truncated or reordered, or has data "
                                    "appended: a chunk's tag does not match");
    };
    // Later batches go through the same nextSealedBatch as the first, so a bad end is reported in
    // the same words wherever it occurs.
    return openStream(batches, layout, pipe, kSizes, batchDone, openBatch,
                      [&](std::uint64_t counter, BatchLayout& next) {
                          return nextSealedBatch(batches, counter, next, name);
                      });
}

} // namespace vornik::crypt
