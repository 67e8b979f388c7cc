#pragma once

#include "cipher/PipelineResult.h"
#include "panels/MessageSheets.h"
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
    // The status line when a sheet of the tag refused the run: "Nothing
    // was encrypted: no password has been typed". It replaces the line of
    // an earlier run, which would otherwise look like this one's outcome.
    static QString refusedLine(PanelOperation operation, SheetTag refusal);
    // The status line when the numerical sequence gave no password.
    static QString noSequencePasswordLine(PanelOperation operation);
};

} // namespace vornik::panels
