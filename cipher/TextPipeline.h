#pragma once

#include "cipher/ToolPaths.h"

#include <QString>
#include <optional>

class QPlainTextEdit;
class QWidget;

namespace vornik::cipher {

enum class CipherDirection; // TextCipherJob.h

// Why a run of the text pipeline gave no result.
enum class PipelineFailure {
    None,
    ToolNotStartable,       // CRYPT is missing or cannot be executed
    WrongPasswordOrDamaged, // the tool's authentication failed
    NotRepresentable,       // the source text holds a character Mac OS Roman lacks
    NotRecognised,          // the tool did not recognise the text as encrypted
    Cancelled,              // the user pressed Cancel while the tool ran
    Other,                  // anything else; detail holds the tool's own line
};

struct PipelineResult
{
    std::optional<QString> text; // no value: no result (never the same as an empty text)
    PipelineFailure failure = PipelineFailure::None;
    QString detail; // the first unrepresentable character, or the tool's error line

    bool hasResult() const { return text.has_value(); }
    // One or two sentences for a person, naming the reason.
    QString failureMessage() const;
};

// True when the text's first six characters are exactly "Salted".
bool hasSaltedPrefix(const QString& text);

// The text of a view as the user sees it, no character altered (the
// paragraph separators a QTextDocument keeps become line feeds again).
QString plainTextOf(const QPlainTextEdit* view);

// Encrypts or decrypts the whole text of the source view with CRYPT through
// two temporary files in a private folder. Non-empty UTF-8 standard output of
// the tool replaces the destination text; the caller puts the result there.
// Both the application controller and the numerical-sequence panel hold one
// of these, each with its own references to the two views.
class TextPipeline
{
public:
    TextPipeline(ToolPaths tools, QPlainTextEdit* sourceTextView,
                 QPlainTextEdit* destinationTextView, QWidget* dialogParent);

    // Return only when the tool has exited. The event loop keeps running in
    // the meantime (the window repaints, a busy dialog offers Cancel).
    PipelineResult encryptUsingPassword(const QString& password);
    PipelineResult decryptUsingPassword(const QString& password);

private:
    PipelineResult run(CipherDirection direction, const QString& password);

    ToolPaths m_tools;
    QPlainTextEdit* m_sourceTextView;
    QPlainTextEdit* m_destinationTextView;
    QWidget* m_dialogParent;
};

} // namespace vornik::cipher
