#pragma once

#include "ByteStreams.h"

#include <string>

namespace vornik::crypt {

enum class Format
{
    Native,
    OpenSsl,
    // C2SP age: "age-encryption.org/" at the start, or its armor.
    Age
};

enum class Form
{
    Binary,
    // The magic alone on the first line, base64 after it.
    Text,
    // The whole file in base64, magic included, as `openssl enc -a` writes.
    Base64File,
    // age's armor: "-----BEGIN AGE ENCRYPTED FILE-----" after any white space.
    Armor
};

struct DetectedFormat
{
    Format format = Format::Native;
    Form form = Form::Binary;
};

// Tells the format and form of encrypted data from its bytes, read from the
// start through `data`; docs/FORMAT.md has the rule. Input that is not
// encrypted, or in an unknown format, is UnrecognisedInput; `name` is the
// input's name for those messages.
Status detectFormat(ByteSource& data, const std::string& name, DetectedFormat& detected);

// For Form::Base64File: reads the magic from the decoded stream and checks
// that it is the OpenSSL-compatible one, so that what follows is the salt.
Status readDecodedMagic(ByteSource& decoded, const std::string& name);

} // namespace vornik::crypt
