#pragma once

#include "cipher/PipelineResult.h"
#include "cipher/ToolPaths.h"
#include "panels/PasswordCipher.h"
#include "panels/ViewText.h"

#include <chrono>
#include <QString>

class QPlainTextEdit;
class QWidget;

namespace vornik::cipher {
enum class CipherDirection;
}

namespace vornik::panels {

// Encrypts or decrypts the whole text of the source view with CRYPT through
// two temporary files in a private folder (cipher::TextCipherJob). Non-empty
// UTF-8 standard output of the tool replaces the destination text; the caller
// puts the result there. The application controller and the numerical-sequence
// panel each have one, each with its own references to the two views.
class TextPipeline : public PasswordCipher
{
public:
    TextPipeline(cipher::ToolPaths tools, QPlainTextEdit* sourceTextView,
                 QPlainTextEdit* destinationTextView, QWidget* dialogParent);

    // Return only when the tool has exited. The event loop keeps running in
    // the meantime (the window repaints, a busy dialog offers Cancel).
    cipher::PipelineResult encryptUsingPassword(const QString& password) override;
    cipher::PipelineResult decryptUsingPassword(const QString& password) override;

    // How long a run goes on before the busy dialog with Cancel comes up.
    void setBusyDialogDelay(std::chrono::milliseconds delay) { m_busyDialogDelay = delay; }

private:
    cipher::PipelineResult run(cipher::CipherDirection direction, const QString& password);

    cipher::ToolPaths m_tools;
    QPlainTextEdit* m_sourceTextView;
    QPlainTextEdit* m_destinationTextView;
    QWidget* m_dialogParent;
    std::chrono::milliseconds m_busyDialogDelay;
};

} // namespace vornik::panels
