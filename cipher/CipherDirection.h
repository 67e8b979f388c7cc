#pragma once

namespace vornik::cipher {

// Which way a run of the cipher program goes.
enum class CipherDirection
{
    Encrypt,
    Decrypt
};

} // namespace vornik::cipher
