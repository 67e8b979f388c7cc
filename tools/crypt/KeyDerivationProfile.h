#pragma once

#include "Status.h"

#include <cstddef>
#include <cstdint>

namespace vornik::crypt {

// Argon2id cost as stored in the native header.
struct Argon2Parameters
{
    std::uint32_t passes = 0;
    std::uint32_t memoryKiB = 0;
};

// What this build writes into new files: libsodium's moderate cost in the
// installed program. The test build (VORNIK_CRYPT_TEST_BUILD) writes a cheap
// cost instead; readers always take the cost stored in the file.
Argon2Parameters writingParameters();

// Fills `salt` with fresh random bytes. Only the test build lets
// VORNIK_CRYPT_TEST_SALT (hex) fix it, so test vectors are exact bytes.
Status newSalt(std::uint8_t* salt, std::size_t size);

// Test build only: VORNIK_CRYPT_TEST_NO_TMPFILE=1 makes the output use a
// named temporary file, as on a file system without O_TMPFILE.
bool forceNamedTemporaryOutput();

} // namespace vornik::crypt
