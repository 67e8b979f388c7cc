#pragma once

#include "SecretBuffer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vornik::crypt::age {

// The age format's building blocks (C2SP age.md), all from OpenSSL 3:
// HKDF-SHA-256, HMAC-SHA-256, ChaCha20-Poly1305 and scrypt, and the unpadded
// canonical base64 of its header.

constexpr std::size_t kFileKeySize = 16;
constexpr std::size_t kKeySize = 32;
constexpr std::size_t kTagSize = 16;
constexpr std::size_t kMacSize = 32;

// HKDF-SHA-256 of `ikm` with `salt` (may be empty) and `info`, 32 bytes into
// `out`. False when OpenSSL fails.
[[nodiscard]] bool hkdfSha256(const std::uint8_t* ikm, std::size_t ikmSize,
                              const std::uint8_t* salt, std::size_t saltSize, std::string_view info,
                              std::uint8_t* out);

// HMAC-SHA-256 of `data` under `key` (32 bytes), into `mac` (32 bytes).
[[nodiscard]] bool hmacSha256(const std::uint8_t* key, std::string_view data, std::uint8_t* mac);

// ChaCha20-Poly1305 with a 12-byte nonce and no additional data. seal: out
// gets size bytes and the tag; open: in holds size bytes and the tag, out gets
// size bytes, false when the tag does not match.
[[nodiscard]] bool sealChaCha(const std::uint8_t* key, const std::uint8_t* nonce,
                              const std::uint8_t* in, std::size_t size, std::uint8_t* out);
[[nodiscard]] bool openChaCha(const std::uint8_t* key, const std::uint8_t* nonce,
                              const std::uint8_t* in, std::size_t size, std::uint8_t* out);

// scrypt with N = 2^logN, r = 8, p = 1, 32 bytes. False when it fails (out of
// memory).
[[nodiscard]] bool scrypt(std::string_view password, const std::uint8_t* salt, std::size_t saltSize,
                          unsigned logN, std::uint8_t* out);

// Standard base64 without padding.
std::string encodeBase64NoPadding(const std::uint8_t* data, std::size_t size);
// Decodes canonical unpadded base64: only the 64 characters of the alphabet,
// no length that leaves a single character, no set bits after the last byte.
[[nodiscard]] bool decodeBase64NoPadding(std::string_view text, std::vector<std::uint8_t>& out);

} // namespace vornik::crypt::age
