#pragma once

#include "NativeHeader.h"
#include "Status.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vornik::crypt {

// What differs between the installed program and its test build
// (VORNIK_CRYPT_TEST_BUILD): the cost written into new files, where salts come
// from, and how the output file is made. Each build compiles BuildProfile.cpp
// on its own; everything else is shared. The fuzzing harnesses link a profile
// of their own in its place, with cheap stand-ins for the key derivations.

// The Argon2id cost this build writes into new files: libsodium's moderate
// cost in the installed program, a cheap one in the test build. Readers always
// take the cost stored in the file.
Argon2Parameters writingParameters();

// Fills `salt` with fresh random bytes. Only the test build lets
// VORNIK_CRYPT_TEST_SALT (hex) fix it, so test vectors are exact bytes.
Status newSalt(std::uint8_t* salt, std::size_t size);

// Fills `fileSalt` (native version 2) with fresh random bytes. Only the test
// build lets VORNIK_CRYPT_TEST_FILE_SALT (hex, 32 bytes) fix it: the n-th file
// salt of a run (counting from 0) is that value with n added to its last four
// bytes, read as a big-endian number.
Status newFileSalt(std::uint8_t* fileSalt, std::size_t size);

// Output mode. Test build only: VORNIK_CRYPT_TEST_NO_TMPFILE=1 makes the output
// a named temporary file, as on a file system without O_TMPFILE.
bool forceNamedTemporaryOutput();

// The native format's password key: Argon2id of the password with the
// header's salt and cost. False when it fails (out of memory). Test build
// only: VORNIK_CRYPT_TEST_SHOW_DERIVATIONS=1 writes a line on standard error
// for every run, for tests that count them.
bool deriveNativeKey(std::string_view password, const NativeHeader& header, std::uint8_t* key,
                     std::size_t keySize);

// Key and IV of the OpenSSL-compatible format: PBKDF2-HMAC-SHA256 of the
// password with the 8-byte salt, 10000 iterations.
bool deriveOpenSslKeyAndIv(std::string_view password, const std::uint8_t* salt, std::uint8_t* keyIv,
                           std::size_t keyIvSize);

// The scrypt work factor (log2 N) this build writes into new age files: age's
// own default, 18, in the installed program, a cheap 10 in the test build.
// Readers take the one in the file.
unsigned ageWorkFactor();

// The age scrypt stanza's wrap key: scrypt(N = 2^workFactor, r = 8, p = 1)
// of the password with "age-encryption.org/v1/scrypt" || salt (16 bytes), 32
// bytes into `key`. False when it fails (out of memory). Test build only:
// VORNIK_CRYPT_TEST_SHOW_DERIVATIONS=1 writes a line for every run.
bool deriveAgeWrapKey(std::string_view password, const std::uint8_t* salt, unsigned workFactor,
                      std::uint8_t* key);

// Test build only: VORNIK_CRYPT_TEST_AGE_FILE_KEY (32 hex digits) is taken as
// the file key of every age file read, in place of the one the passphrase
// unwraps, so that files made for other recipient types (the test kit's)
// can be read. False, and `key` untouched, in every other case.
bool injectedAgeFileKey(std::uint8_t* key, std::size_t size);

} // namespace vornik::crypt
