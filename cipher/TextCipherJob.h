#pragma once

#include "cipher/CipherDirection.h"
#include "cipher/EncryptionFormat.h"
#include "cipher/PipelineResult.h"
#include "cipher/ToolPaths.h"

#include <optional>
#include <QString>

namespace vornik::cipher {

class ToolRunWaiter;

// One text through the cipher program: the text's bytes (PlaintextEncoding.h)
// into a temporary file in a private folder, the tool run on it, its output file
// read back as text, and the folder removed with everything in it, whatever
// happened. Works on plain strings; the views are the caller's business.
class TextCipherJob
{
public:
    // waiter: how the run is waited for (shown, cancelled); without one the
    // job waits as UninterruptibleWaiter does.
    explicit TextCipherJob(ToolPaths tools, ToolRunWaiter* waiter = nullptr);

    PipelineResult run(CipherDirection direction, const QString& password,
                       const QString& sourceText) const;

    // The format of an encryption (native unless set): in age's, the text's
    // UTF-8 is encrypted and the result is age's armor. Decrypting reads both.
    void setEncryptionFormat(EncryptionFormat format) { m_format = format; }

private:
    ToolPaths m_tools;
    ToolRunWaiter* m_waiter;
    EncryptionFormat m_format = EncryptionFormat::Native;
};

} // namespace vornik::cipher
