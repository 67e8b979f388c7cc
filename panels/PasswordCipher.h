#pragma once

#include "cipher/PipelineResult.h"

#include <functional>
#include <QString>

namespace vornik::panels {

// What a method panel asks of whoever runs the text pipeline for it: the
// source text, which the panel has just read from the source view, encrypted
// or decrypted with a password. Each call starts the run and returns; done
// is called once, from the event loop, when the cipher program has ended
// (never from inside the call).
class PasswordCipher
{
public:
    using Done = std::function<void(const cipher::PipelineResult& result)>;

    virtual ~PasswordCipher() = default;

    virtual void encryptUsingPassword(const QString& password, const QString& sourceText,
                                      Done done) = 0;
    virtual void decryptUsingPassword(const QString& password, const QString& sourceText,
                                      Done done) = 0;
    // Asks the live run to stop; its done still comes, Cancelled.
    virtual void cancel() = 0;
};

} // namespace vornik::panels
