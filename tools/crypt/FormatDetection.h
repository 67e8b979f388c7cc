#pragma once

#include "ByteStreams.h"

#include <string>

namespace vornik::crypt {

enum class Format
{
    Native,
    OpenSsl
};

enum class Form
{
    Binary,
    Text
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

} // namespace vornik::crypt
