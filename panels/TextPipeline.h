#pragma once

#include "cipher/CipherDirection.h"
#include "cipher/EncryptionFormat.h"
#include "cipher/PipelineResult.h"
#include "cipher/ToolPaths.h"
#include "panels/PasswordCipher.h"
#include "panels/ViewText.h"

#include <chrono>
#include <QString>

class QPlainTextEdit;
class QWidget;

namespace vornik::panels {

// Encrypts or decrypts the whole text of the source view with CRYPT through
// two temporary files in a private folder (cipher::TextCipherJob), under a
// busy dialog that comes up for a long run. It takes the source text as the
// panel read it (or reads the source view itself) and
// writes no view: the result, and the tool's standard output worth showing,
// go back to the caller. Both method panels run their texts through the one
// pipeline the controller makes.
class TextPipeline : public PasswordCipher
{
public:
    TextPipeline(cipher::ToolPaths tools, QPlainTextEdit* sourceTextView, QWidget* dialogParent);

    // Return only when the tool has exited. The event loop keeps running in
    // the meantime (the window repaints, a busy dialog offers Cancel).
    cipher::PipelineResult encryptUsingPassword(const QString& password,
                                                const QString& sourceText) override;
    cipher::PipelineResult decryptUsingPassword(const QString& password,
                                                const QString& sourceText) override;
    // The same with the source view's text as it is now.
    cipher::PipelineResult encryptUsingPassword(const QString& password);
    cipher::PipelineResult decryptUsingPassword(const QString& password);

    // The format texts are encrypted in: native unless set.
    void setEncryptionFormat(cipher::EncryptionFormat format) { m_format = format; }

    // How long a run goes on before the busy dialog with Cancel comes up.
    void setBusyDialogDelay(std::chrono::milliseconds delay) { m_busyDialogDelay = delay; }

private:
    cipher::PipelineResult run(cipher::CipherDirection direction, const QString& password,
                               const QString& sourceText);

    cipher::ToolPaths m_tools;
    QPlainTextEdit* m_sourceTextView;
    QWidget* m_dialogParent;
    std::chrono::milliseconds m_busyDialogDelay;
    cipher::EncryptionFormat m_format = cipher::EncryptionFormat::Native;
};

} // namespace vornik::panels
