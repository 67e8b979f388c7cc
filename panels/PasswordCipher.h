#pragma once

#include "cipher/PipelineResult.h"

#include <QString>

namespace vornik::panels {

// What a method panel asks of whoever runs the text pipeline for it: the
// source text, which the panel has just read from the source view, encrypted
// or decrypted with a password. Both calls return only when the cipher
// program has exited.
class PasswordCipher
{
public:
    virtual ~PasswordCipher() = default;

    virtual cipher::PipelineResult encryptUsingPassword(const QString& password,
                                                        const QString& sourceText) = 0;
    virtual cipher::PipelineResult decryptUsingPassword(const QString& password,
                                                        const QString& sourceText) = 0;
};

} // namespace vornik::panels
