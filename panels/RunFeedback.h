#pragma once

#include "cipher/PipelineResult.h"
#include "panels/PanelRules.h"

#include <QCoreApplication>
#include <QString>

namespace vornik::panels {

// The status bar's words for a text run: the line while it runs, and the
// line that says how it ended.
class RunFeedback
{
    Q_DECLARE_TR_FUNCTIONS(vornik::panels::RunFeedback)

public:
    // "Encrypting…" or "Decrypting…".
    static QString runningLine(PanelOperation operation);
    // The busy dialog's words: "Encrypting the text…".
    static QString dialogLine(PanelOperation operation);

    // The status line for a finished run: "Encrypted 93 characters",
    // "Decryption failed: wrong password or damaged text", "Cancelled".
    // sourceText is the text the run worked on.
    static QString outcomeLine(PanelOperation operation, const cipher::PipelineResult& result,
                               const QString& sourceText);
};

} // namespace vornik::panels
