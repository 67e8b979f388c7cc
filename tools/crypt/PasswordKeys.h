#pragma once

#include "NativeHeader.h"
#include "SecretBuffer.h"
#include "Status.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace vornik::crypt {

// The keys of one run, all from one password. Argon2id runs once per distinct
// (salt, cost): every file a run writes shares the run's salt and cost, and
// files written together are read back with one derivation. Each version 2
// file still gets a key of its own, from the Argon2id output and the file's
// random salt through HKDF-SHA-256.
class PasswordKeys
{
public:
    static constexpr std::size_t kKeySize = 32;

    explicit PasswordKeys(std::string_view password) : password_(password) {}
    PasswordKeys(const PasswordKeys&) = delete;
    PasswordKeys& operator=(const PasswordKeys&) = delete;

    // The header of the next file to write: version 2, the run's cost and
    // salt (chosen on first use), a fresh file salt.
    Status newHeader(NativeHeader& header);

    // The AES-256-GCM key of a file with this header; `key` holds kKeySize bytes.
    Status fileKey(const NativeHeader& header, SecretBuffer& key);

    // Locked memory for the key of the file in use (one file at a time), so
    // that a run of many files does not map, lock and guard a buffer for
    // each. FileKeyInUse wipes it when the file is done.
    SecretBuffer& fileKeyBuffer() { return fileKey_; }

    // How many times Argon2id ran.
    std::size_t derivations() const { return derivations_; }
    // Called before each Argon2id run, which takes about a second.
    void setBeforeDerivation(std::function<void()> call) { beforeDerivation_ = std::move(call); }

    // The salt and cost that one Argon2id output is derived from.
    struct KeyOrigin
    {
        Argon2Parameters cost;
        std::array<std::uint8_t, native::kSaltSize> salt{};
        bool operator==(const KeyOrigin&) const = default;
        static KeyOrigin of(const NativeHeader& header) { return {header.cost, header.salt}; }
    };

    // What reading files tells of the password. A first chunk that opened
    // proves it right for that salt and cost; a first chunk that did not,
    // while none has opened with them, shows it wrong for them (or that
    // chunk damaged), and is a refusal.
    void noteOpened(const NativeHeader& header);
    void noteRefused(const NativeHeader& header);
    // The salt and cost refused since the last call, if any.
    std::optional<KeyOrigin> takeRefusal();

private:
    struct Derived
    {
        Argon2Parameters cost;
        std::array<std::uint8_t, native::kSaltSize> salt{};
        SecretBuffer key{kKeySize};
    };

    Status passwordKey(const NativeHeader& header, const Derived*& derived);

    std::string_view password_;
    std::optional<NativeHeader> writing_;
    // Most recent last; a few are kept, as a run meets few distinct salts in a row.
    std::vector<std::unique_ptr<Derived>> derived_;
    std::size_t derivations_ = 0;
    std::vector<KeyOrigin> opened_;
    std::optional<KeyOrigin> refusal_;
    SecretBuffer fileKey_{kKeySize};
    std::function<void()> beforeDerivation_;
};

// The run's file key buffer for one file, wiped when the file is done.
class FileKeyInUse
{
public:
    explicit FileKeyInUse(PasswordKeys& keys) : key_(keys.fileKeyBuffer()) {}
    ~FileKeyInUse();
    FileKeyInUse(const FileKeyInUse&) = delete;
    FileKeyInUse& operator=(const FileKeyInUse&) = delete;

    SecretBuffer& key() { return key_; }

private:
    SecretBuffer& key_;
};

// HKDF-SHA-256 (RFC 5869) through OpenSSL's EVP_KDF. False when it fails.
bool hkdfSha256(const std::uint8_t* inputKey, std::size_t inputKeySize, const std::uint8_t* salt,
                std::size_t saltSize, std::string_view info, std::uint8_t* out,
                std::size_t outSize);

} // namespace vornik::crypt
