#pragma once

#include "cipher/TextPipeline.h"
#include "cipher/ToolPaths.h"

#include <chrono>
#include <optional>
#include <QString>

class QWidget;

namespace vornik::cipher {

enum class CipherDirection
{
    Encrypt,
    Decrypt
};

struct TextCipherOutcome
{
    PipelineResult result;
    // The tool's standard output when it is worth showing: not empty, valid
    // UTF-8, and the run was not cancelled.
    std::optional<QString> standardOutputText;
};

// One text through the cipher program: the text in Mac OS Roman into a
// temporary file in a private folder, the tool run on it, its output file
// read back as text, and the folder removed with everything in it, whatever
// happened. Works on plain strings; the views are the caller's business.
class TextCipherJob
{
public:
    // A run that lasts longer than this shows the busy dialog.
    static constexpr std::chrono::milliseconds busyDialogDelay{400};

    // busyDialogParent: the window the busy dialog is modal to; without one
    // no dialog is shown and the run cannot be cancelled.
    explicit TextCipherJob(ToolPaths tools, QWidget* busyDialogParent = nullptr);

    TextCipherOutcome run(CipherDirection direction, const QString& password,
                          const QString& sourceText) const;

private:
    ToolPaths m_tools;
    QWidget* m_busyDialogParent;
};

} // namespace vornik::cipher
