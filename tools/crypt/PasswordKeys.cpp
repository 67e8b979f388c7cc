/*
 * Turns one password into file keys in two stages: a slow Argon2id output, cached by salt and
 * cost, and then for version 2 a cheap HKDF step over the file's own salt. A header from
 * newHeader(), or one read from a file, goes to fileKey(), which gets the first stage from
 * passwordKey(). The notes on opened and refused headers touch no key; they record which salts and
 * costs the password fitted. The object's state has no lock, so calls on one object must not
 * overlap.
 */
#include "PasswordKeys.h"

#include "BuildProfile.h"

#include <algorithm>
#include <cstring>
#include <openssl/core_names.h>
#include <openssl/kdf.h>
#include <openssl/params.h>
#include <sodium.h>
#include <utility>

namespace vornik::crypt {

namespace {

// HKDF's info for a version 2 file key: binds the output to its use.
constexpr std::string_view kFileKeyInfo = "Vornik CRYPT file key, native format version 2";
// Bounds the cached Argon2id outputs and the locked memory they take.
constexpr std::size_t kDerivedKept = 8;

} // namespace

FileKeyInUse::~FileKeyInUse()
{
    // A buffer that got no memory is refused by fileKey(), so it holds no key to wipe.
    if (key_.valid())
        sodium_memzero(key_.data(), key_.size());
}

bool hkdfSha256(const std::uint8_t* inputKey, std::size_t inputKeySize, const std::uint8_t* salt,
                std::size_t saltSize, std::string_view info, std::uint8_t* out, std::size_t outSize)
{
    // Fetched once: looking the algorithm up costs more than a derivation.
    static EVP_KDF* const kdf = EVP_KDF_fetch(nullptr, "HKDF", nullptr);
    // The static is set once, so a failed fetch lasts: every later call fails here too.
    if (kdf == nullptr)
        return false;
    EVP_KDF_CTX* context = EVP_KDF_CTX_new(kdf);
    if (context == nullptr)
        return false;
    char digest[] = "SHA256";
    // The digest's length of 0 lets OpenSSL measure the string itself. The casts only satisfy the
    // constructors' signatures; the derivation reads these buffers and does not write them.
    const OSSL_PARAM parameters[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, const_cast<std::uint8_t*>(inputKey),
                                          inputKeySize),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, const_cast<std::uint8_t*>(salt),
                                          saltSize),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, const_cast<char*>(info.data()),
                                          info.size()),
        OSSL_PARAM_construct_end(),
    };
    const bool ok = EVP_KDF_derive(context, out, outSize, parameters) == 1;
    // Frees the context's copy of the input key, wiped.
    EVP_KDF_CTX_free(context);
    return ok;
}

Status PasswordKeys::newHeader(NativeHeader& header)
{
    if (!writing_) {
        NativeHeader first;
        first.version = native::kVersion2;
        first.cost = writingParameters();
        if (Status s = newSalt(first.salt.data(), first.salt.size()); !s.ok())
            return s;
        // Kept only once its salt is made; after a failure the next call starts afresh.
        writing_ = first;
    }
    header = *writing_;
    return newFileSalt(header.fileSalt.data(), header.fileSalt.size());
}

// The pointer handed back belongs to derived_ and lasts until a later call evicts its entry.
// Growth of the vector moves only the unique_ptrs, not what they point to.
Status PasswordKeys::passwordKey(const NativeHeader& header, const Derived*& derived)
{
    const auto same = [&](const std::unique_ptr<Derived>& d) {
        return d->cost == header.cost && d->salt == header.salt;
    };
    // The version is not compared: headers of both versions with equal salt and cost share one
    // Argon2id output.
    if (const auto found = std::find_if(derived_.begin(), derived_.end(), same);
        found != derived_.end()) {
        derived = found->get();
        return Status::success();
    }
    auto fresh = std::make_unique<Derived>();
    if (!fresh->key.valid())
        return {InternalError, "cannot lock memory for the key"};
    if (beforeDerivation_)
        beforeDerivation_();
    if (!deriveNativeKey(password_, header, fresh->key.data(), fresh->key.size()))
        return {InternalError, "key derivation failed (out of memory)"};
    ++derivations_;
    fresh->cost = header.cost;
    fresh->salt = header.salt;
    // Eviction goes by order of derivation, as a hit does not move its entry. With 8 held, a ninth
    // pair drops the first derived, even if it was just used.
    if (derived_.size() == kDerivedKept)
        derived_.erase(derived_.begin());
    derived_.push_back(std::move(fresh));
    derived = derived_.back().get();
    return Status::success();
}

Status PasswordKeys::fileKey(const NativeHeader& header, SecretBuffer& key)
{
    // Both branches below write kKeySize bytes without a further check.
    if (!key.valid() || key.size() != kKeySize)
        return {InternalError, "cannot lock memory for the key"};
    const Derived* derived = nullptr;
    if (Status s = passwordKey(header, derived); !s.ok())
        return s;
    if (header.version == native::kVersion1) {
        std::memcpy(key.data(), derived->key.data(), kKeySize);
        return Status::success();
    }
    if (!hkdfSha256(derived->key.data(), kKeySize, header.fileSalt.data(), header.fileSalt.size(),
                    kFileKeyInfo, key.data(), kKeySize))
        return {InternalError, "HKDF-SHA-256 failed"};
    return Status::success();
}

void PasswordKeys::noteOpened(const NativeHeader& header)
{
    const KeyOrigin origin = KeyOrigin::of(header);
    if (std::find(opened_.begin(), opened_.end(), origin) == opened_.end())
        opened_.push_back(origin);
}

void PasswordKeys::noteRefused(const NativeHeader& header)
{
    // There is one slot: a second refusal before takeRefusal() replaces the first.
    const KeyOrigin origin = KeyOrigin::of(header);
    if (std::find(opened_.begin(), opened_.end(), origin) == opened_.end())
        refusal_ = origin;
}

std::optional<PasswordKeys::KeyOrigin> PasswordKeys::takeRefusal()
{
    return std::exchange(refusal_, std::nullopt);
}

} // namespace vornik::crypt
