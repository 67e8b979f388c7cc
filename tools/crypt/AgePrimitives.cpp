/*
 * Wraps OpenSSL's key derivation, MAC and cipher calls in plain functions, and converts bytes to
 * and from unpadded base64. No state is kept between calls, and OpenSSL objects are released
 * through Owned on every return path. Failure is a bare false, with no reason given. Raw pointers
 * come without a check of their length, so callers must supply keys, nonces and output buffers of
 * the fixed sizes.
 */
#include "AgePrimitives.h"

#include <algorithm>
#include <memory>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/params.h>

namespace vornik::crypt::age {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The inverse of kAlphabet: 'a' gives 26, '0' gives 52. Anything else gives -1, including '=' and
// line feeds, so padded or wrapped text is refused.
int valueOf(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// One deleter with an overload for each OpenSSL type held in Owned; a further type needs its own
// overload here. unique_ptr does not call it for null, so a failed allocation needs no special
// care.
struct KdfFree
{
    void operator()(EVP_KDF* kdf) const { EVP_KDF_free(kdf); }
    void operator()(EVP_KDF_CTX* ctx) const { EVP_KDF_CTX_free(ctx); }
    void operator()(EVP_MAC* mac) const { EVP_MAC_free(mac); }
    void operator()(EVP_MAC_CTX* ctx) const { EVP_MAC_CTX_free(ctx); }
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

template <typename T> using Owned = std::unique_ptr<T, KdfFree>;

// `size` is the plaintext length in both directions: to open 65552 sealed bytes, pass 65536. When
// opening, bytes reach `out` before the tag is checked, so after a false result they must not be
// used.
bool chacha(bool encrypting, const std::uint8_t* key, const std::uint8_t* nonce,
            const std::uint8_t* in, std::size_t size, std::uint8_t* out)
{
    const Owned<EVP_CIPHER_CTX> ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_chacha20_poly1305(), nullptr, key, nonce,
                                  encrypting ? 1 : 0) != 1)
        return false;
    int n = 0;
    if (!encrypting) {
        std::uint8_t tag[kTagSize];
        std::copy(in + size, in + size + kTagSize, tag);
        if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_AEAD_SET_TAG, kTagSize, tag) != 1)
            return false;
    }
    // With no data the update is skipped and the sealed form is the 16-byte tag alone. The length
    // is passed as an int, so one call must stay below 2 GiB.
    if (size > 0 && EVP_CipherUpdate(ctx.get(), out, &n, in, static_cast<int>(size)) != 1)
        return false;
    // When opening, this is the step that compares the tag; when sealing, it completes the tag,
    // which can be fetched only afterwards.
    if (EVP_CipherFinal_ex(ctx.get(), out + size, &n) != 1)
        return false;
    return !encrypting ||
           EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_AEAD_GET_TAG, kTagSize, out + size) == 1;
}

} // namespace

bool hkdfSha256(const std::uint8_t* ikm, std::size_t ikmSize, const std::uint8_t* salt,
                std::size_t saltSize, std::string_view info, std::uint8_t* out)
{
    const Owned<EVP_KDF> kdf(EVP_KDF_fetch(nullptr, "HKDF", nullptr));
    if (!kdf)
        return false;
    const Owned<EVP_KDF_CTX> ctx(EVP_KDF_CTX_new(kdf.get()));
    if (!ctx)
        return false;
    char digest[] = "SHA256";
    // Room for digest, key, salt, info and the end marker; without a salt one slot stays unused.
    // The entries point at the caller's buffers, which must live until the derivation below.
    OSSL_PARAM params[5];
    std::size_t n = 0;
    params[n++] = OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0);
    params[n++] = OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY,
                                                    const_cast<std::uint8_t*>(ikm), ikmSize);
    // An absent salt is HashLen zero bytes (RFC 5869), which is what an empty
    // HMAC key amounts to.
    if (saltSize > 0)
        params[n++] = OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT,
                                                        const_cast<std::uint8_t*>(salt), saltSize);
    params[n++] = OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO,
                                                    const_cast<char*>(info.data()), info.size());
    params[n] = OSSL_PARAM_construct_end();
    return EVP_KDF_derive(ctx.get(), out, kKeySize, params) == 1;
}

bool hmacSha256(const std::uint8_t* key, std::string_view data, std::uint8_t* mac)
{
    const Owned<EVP_MAC> hmac(EVP_MAC_fetch(nullptr, "HMAC", nullptr));
    if (!hmac)
        return false;
    const Owned<EVP_MAC_CTX> ctx(EVP_MAC_CTX_new(hmac.get()));
    if (!ctx)
        return false;
    char digest[] = "SHA256";
    const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                                 OSSL_PARAM_construct_end()};
    std::size_t length = 0;
    return EVP_MAC_init(ctx.get(), key, kKeySize, params) == 1 &&
           EVP_MAC_update(ctx.get(), reinterpret_cast<const unsigned char*>(data.data()),
                          data.size()) == 1 &&
           EVP_MAC_final(ctx.get(), mac, &length, kMacSize) == 1 && length == kMacSize;
}

bool sealChaCha(const std::uint8_t* key, const std::uint8_t* nonce, const std::uint8_t* in,
                std::size_t size, std::uint8_t* out)
{
    return chacha(true, key, nonce, in, size, out);
}

// False covers both a wrong tag and a failure inside OpenSSL; the caller cannot tell them apart.
bool openChaCha(const std::uint8_t* key, const std::uint8_t* nonce, const std::uint8_t* in,
                std::size_t size, std::uint8_t* out)
{
    return chacha(false, key, nonce, in, size, out);
}

bool scrypt(std::string_view password, const std::uint8_t* salt, std::size_t saltSize,
            unsigned logN, std::uint8_t* out)
{
    constexpr std::uint64_t r = 8;
    constexpr std::uint64_t p = 1;
    // logN must be below 64 for the shift to be defined. At 18, n is 262144 and scrypt needs 128 *
    // 8 * n bytes, or 256 MiB.
    const std::uint64_t n = std::uint64_t{1} << logN;
    // What scrypt itself needs (V and B), with room to spare.
    const std::uint64_t maxMemory = 128 * r * (n + 2) + 128 * r * p + (1 << 20);
    // The limit is passed explicitly because OpenSSL's default of 32 MiB would refuse such work
    // factors.
    return EVP_PBE_scrypt(password.data(), password.size(), salt, saltSize, n, r, p, maxMemory, out,
                          kKeySize) == 1;
}

std::string encodeBase64NoPadding(const std::uint8_t* data, std::size_t size)
{
    std::string text;
    // The exact length, rounded up: 16 bytes give 22 characters and 32 give 43.
    text.reserve((size * 4 + 2) / 3);
    for (std::size_t i = 0; i < size; i += 3) {
        const std::size_t n = std::min<std::size_t>(3, size - i);
        // Missing bytes of the last group count as zero, so the spare bits are zero, as
        // decodeBase64NoPadding() demands.
        const std::uint32_t v = (std::uint32_t{data[i]} << 16) |
                                (n > 1 ? std::uint32_t{data[i + 1]} << 8 : 0) |
                                (n > 2 ? std::uint32_t{data[i + 2]} : 0);
        text += kAlphabet[(v >> 18) & 63];
        text += kAlphabet[(v >> 12) & 63];
        if (n > 1)
            text += kAlphabet[(v >> 6) & 63];
        if (n > 2)
            text += kAlphabet[v & 63];
    }
    return text;
}

bool decodeBase64NoPadding(std::string_view text, std::vector<std::uint8_t>& out)
{
    // An empty text succeeds with no bytes. After a failure `out` may hold the bytes decoded so
    // far.
    out.clear();
    // A single leftover character carries 6 bits, too few for a byte.
    if (text.size() % 4 == 1)
        return false;
    out.reserve(text.size() * 3 / 4);
    std::uint32_t bits = 0;
    int count = 0;
    for (const char c : text) {
        const int value = valueOf(c);
        if (value < 0)
            return false;
        // For "QQ" (16, 16) the bits reach 1040 with count 12: 1040 >> 4 gives byte 65, and the 4
        // bits left are zero. "QR" gives the same byte but leaves 1, so it is refused.
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<std::uint8_t>(bits >> count));
            bits &= (1u << count) - 1;
        }
    }
    // One text, one spelling: the unused low bits of the last character are 0.
    return bits == 0;
}

} // namespace vornik::crypt::age
