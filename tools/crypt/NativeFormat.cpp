#include "NativeFormat.h"

#include "ChunkStream.h"
#include "PasswordKeys.h"
#include "PipelinedSink.h"
#include "SecretBuffer.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <openssl/evp.h>
#include <vector>

namespace vornik::crypt {

namespace {

using namespace native;

static_assert(kNonceSize == kChunkNonceBytes);

// AES-256-GCM, fetched from OpenSSL's providers once for the process.
const EVP_CIPHER* aes256Gcm()
{
    static const EVP_CIPHER* const cipher = EVP_CIPHER_fetch(nullptr, "AES-256-GCM", nullptr);
    return cipher;
}

// One AES-256-GCM context per worker, all under the same key, with the whole
// header as additional data for every chunk. A worker's context is set up
// when it first takes a chunk: a small file's one chunk needs one.
class ChunkCipher
{
public:
    ChunkCipher(bool encrypting, const SecretBuffer& key, const NativeHeader::Bytes& header,
                std::size_t workers)
        : encrypting_(encrypting), key_(key), header_(header), contexts_(workers, nullptr)
    {
        valid_ = aes256Gcm() != nullptr && context(0) != nullptr;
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

    // The worker's context; each worker asks for its own only.
    EVP_CIPHER_CTX* context(std::size_t worker)
    {
        EVP_CIPHER_CTX*& ctx = contexts_[worker];
        if (ctx != nullptr)
            return ctx;
        ctx = EVP_CIPHER_CTX_new();
        const int ok = ctx == nullptr ? 0
                       : encrypting_
                           ? EVP_EncryptInit_ex(ctx, aes256Gcm(), nullptr, key_.data(), nullptr)
                           : EVP_DecryptInit_ex(ctx, aes256Gcm(), nullptr, key_.data(), nullptr);
        if (ok != 1) {
            EVP_CIPHER_CTX_free(ctx);
            ctx = nullptr;
        }
        return ctx;
    }

    // in: length bytes; out: length bytes and the tag.
    bool seal(std::size_t worker, std::uint64_t counter, bool last, const std::uint8_t* in,
              std::size_t length, std::uint8_t* out)
    {
        EVP_CIPHER_CTX* ctx = context(worker);
        if (ctx == nullptr)
            return false;
        std::uint8_t nonce[kNonceSize];
        makeChunkNonce(counter, last, nonce);
        int n = 0;
        if (EVP_EncryptInit_ex(ctx, nullptr, nullptr, nullptr, nonce) != 1 ||
            EVP_EncryptUpdate(ctx, nullptr, &n, header_.data(), static_cast<int>(header_.size())) !=
                1)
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
        EVP_CIPHER_CTX* ctx = context(worker);
        if (ctx == nullptr)
            return false;
        const std::size_t length = sealedLength - kTagSize;
        std::uint8_t nonce[kNonceSize];
        makeChunkNonce(counter, last, nonce);
        std::uint8_t tag[kTagSize];
        std::memcpy(tag, in + length, kTagSize);
        int n = 0;
        if (EVP_DecryptInit_ex(ctx, nullptr, nullptr, nullptr, nonce) != 1 ||
            EVP_DecryptUpdate(ctx, nullptr, &n, header_.data(), static_cast<int>(header_.size())) !=
                1)
            return false;
        if (length > 0 && EVP_DecryptUpdate(ctx, out, &n, in, static_cast<int>(length)) != 1)
            return false;
        if (EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize), tag) != 1)
            return false;
        return EVP_DecryptFinal_ex(ctx, out + length, &n) == 1;
    }

private:
    const bool encrypting_;
    const SecretBuffer& key_;
    const NativeHeader::Bytes header_;
    std::vector<EVP_CIPHER_CTX*> contexts_;
    bool valid_ = true;
};

const Status kDamaged{AuthenticationFailed, "wrong password or damaged data"};

// A stream known to fit in one batch of `chunkSize` chunks has nothing to
// overlap: it is read, sealed or opened, and written on the calling thread,
// without starting a reading and a writing thread for it.
bool fitsOneBatch(const ByteSource& in, std::size_t chunkSize)
{
    const std::optional<std::uint64_t> remaining = in.remainingAtMost();
    return remaining && *remaining < chunkSize * kChunksPerBatch;
}

std::size_t readAheadFor(bool oneBatch)
{
    return oneBatch ? 0 : 2;
}

std::size_t writeBuffersFor(bool oneBatch)
{
    return oneBatch ? 0 : 3;
}

constexpr ChunkSizes kSizes{kChunkSize, kSealedChunkSize, kTagSize};

// Reads the next batch of sealed chunks and checks what can be checked
// without the key: that the stream has a last chunk and that it is long
// enough for its tag.
Status nextSealedBatch(ChunkBatches& batches, std::uint64_t counter, BatchLayout& layout)
{
    SealedEnd end = SealedEnd::Sound;
    if (Status s = nextSealedBatch(batches, kSizes, counter, layout, end); !s.ok())
        return s;
    switch (end) {
    case SealedEnd::Sound:
        return Status::success();
    case SealedEnd::NoChunk:
        return {AuthenticationFailed, "the data ends before its last chunk: it is truncated"};
    case SealedEnd::ShortLastChunk:
    case SealedEnd::EmptyLastChunk:
        break;
    }
    return kDamaged;
}

} // namespace

Status encryptNative(ByteSource& plain, ByteSink& out, PasswordKeys& keys, ChunkWorkers& workers,
                     const BatchDone& batchDone)
{
    NativeHeader header;
    if (Status s = keys.newHeader(header); !s.ok())
        return s;
    const NativeHeader::Bytes headerBytes = header.toBytes();

    FileKeyInUse fileKey(keys);
    SecretBuffer& key = fileKey.key();
    if (Status s = keys.fileKey(header, key); !s.ok())
        return s;
    ChunkCipher cipher(true, key, headerBytes, workers.count());
    if (!cipher.valid())
        return {InternalError, "cannot set up AES-256-GCM"};

    // A file of one batch is written in one go, its header with its chunks.
    const bool oneBatch = fitsOneBatch(plain, kChunkSize);
    const std::size_t headerInBuffer = oneBatch ? headerBytes.size() : 0;
    if (!oneBatch) {
        if (Status s = out.write(headerBytes.data(), headerBytes.size()); !s.ok())
            return s;
    }
    ChunkBatches batches(plain, kChunkSize, kChunksPerBatch, readAheadFor(oneBatch));
    PipelinedSink pipe(out, writeBuffersFor(oneBatch));
    return sealStream(batches, pipe, workers, kSizes, headerBytes.data(), headerInBuffer, batchDone,
                      Status{InternalError, "AES-256-GCM encryption failed"},
                      [&](std::size_t worker, std::uint64_t counter, bool end,
                          const std::uint8_t* in, std::size_t length, std::uint8_t* sealed) {
                          return cipher.seal(worker, counter, end, in, length, sealed);
                      });
}

Status readNativeHeader(ByteSource& in, NativeHeader& header, NativeHeader::Bytes& headerBytes)
{
    // The version byte tells whether the file salt follows the version 1 fields.
    std::memcpy(headerBytes.data(), kMagic, kMagicSize);
    std::size_t got = 0;
    if (Status s = in.read(headerBytes.data() + kMagicSize, kHeaderSizeV1 - kMagicSize, got);
        !s.ok())
        return s;
    std::size_t headerSize = kMagicSize + got;
    if (headerSize == kHeaderSizeV1 && headerBytes.data()[kMagicSize] == kVersion2) {
        if (Status s = in.read(headerBytes.data() + kHeaderSizeV1, kFileSaltSize, got); !s.ok())
            return s;
        headerSize += got;
    }
    if (Status s = NativeHeader::parse(headerBytes.data(), headerSize, header); !s.ok())
        return s;
    headerBytes.setSize(header.size());
    return Status::success();
}

Status decryptNative(ByteSource& in, ByteSink& out, PasswordKeys& keys, ChunkWorkers& workers,
                     const BatchDone& batchDone)
{
    NativeHeader::Bytes headerBytes;
    NativeHeader header;
    if (Status s = readNativeHeader(in, header, headerBytes); !s.ok())
        return s;

    // The first batch is read and checked before the key is derived, so that
    // a file with no payload or a cut first chunk costs no Argon2id run.
    const bool oneBatch = fitsOneBatch(in, kSealedChunkSize);
    ChunkBatches batches(in, kSealedChunkSize, kChunksPerBatch, readAheadFor(oneBatch));
    BatchLayout layout;
    if (Status s = nextSealedBatch(batches, 0, layout); !s.ok())
        return s;

    FileKeyInUse fileKey(keys);
    SecretBuffer& key = fileKey.key();
    if (Status s = keys.fileKey(header, key); !s.ok())
        return s;
    ChunkCipher cipher(false, key, headerBytes, workers.count());
    if (!cipher.valid())
        return {InternalError, "cannot set up AES-256-GCM"};

    PipelinedSink pipe(out, writeBuffersFor(oneBatch));
    const auto openBatch = [&](const BatchLayout& batch, std::uint64_t counter,
                               const std::uint8_t* sealed, std::uint8_t* plain) {
        const auto open = [&](std::size_t i, std::size_t worker) {
            return cipher.open(worker, counter + i, batch.isStreamEnd(i),
                               sealed + i * kSealedChunkSize, batch.length(i, kSealedChunkSize),
                               plain + i * kChunkSize);
        };
        const bool opened = forEachChunk(workers, batch, open);
        // What the first chunk tells of the password, for the files after
        // this one that share its salt and cost.
        if (counter == 0 && opened)
            keys.noteOpened(header);
        else if (counter == 0 && !open(0, 0))
            keys.noteRefused(header);
        return opened ? Status::success() : kDamaged;
    };
    return openStream(batches, layout, pipe, kSizes, batchDone, openBatch,
                      [&](std::uint64_t counter, BatchLayout& next) {
                          return nextSealedBatch(batches, counter, next);
                      });
}

Status encryptNative(ByteSource& plain, ByteSink& out, std::string_view password,
                     ChunkWorkers& workers, const BatchDone& batchDone)
{
    PasswordKeys keys(password);
    return encryptNative(plain, out, keys, workers, batchDone);
}

Status decryptNative(ByteSource& in, ByteSink& out, std::string_view password,
                     ChunkWorkers& workers, const BatchDone& batchDone)
{
    PasswordKeys keys(password);
    return decryptNative(in, out, keys, workers, batchDone);
}

} // namespace vornik::crypt
