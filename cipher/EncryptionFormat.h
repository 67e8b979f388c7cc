#pragma once

#include <QByteArray>
#include <QStringList>

namespace vornik::cipher {

// The format new encryptions are written in, texts and files alike: Vornik's
// own (the default) or age's passphrase format. Decrypting needs no choice:
// CRYPT tells the formats apart by their bytes.
enum class EncryptionFormat
{
    Native,
    Age
};

// What CRYPT is given before its switch for the format: nothing, or
// "--format age".
QStringList formatOptions(EncryptionFormat format);

// The extension, with its dot, of a file encrypted in the format: ".crypt"
// or ".age".
QByteArray encryptedExtension(EncryptionFormat format);

} // namespace vornik::cipher
