#pragma once

#include <cstddef>
#include <string_view>

namespace vornik::crypt {

// Every encrypted file and text begins with these six characters; the
// application tells encrypted data from plain text by them.
constexpr std::string_view kCommonMagicStart = "Salted";

// Both formats begin with an 8-byte magic that starts with kCommonMagicStart:
// "Salted-V" (native) or "Salted__" (OpenSSL-compatible).
constexpr std::size_t kMagicSize = 8;

// What `openssl enc -a` writes begins with these ten characters: the base64
// of "Salted_" and half of the next "_". The whole file is base64 then.
constexpr std::string_view kOpenSslBase64Start = "U2FsdGVkX1";

} // namespace vornik::crypt
