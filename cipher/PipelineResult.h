#pragma once

#include <optional>
#include <QString>

namespace vornik::cipher {

// Why a run of the text pipeline gave no result.
enum class PipelineFailure
{
    None,
    ToolNotStartable,       // CRYPT is missing or cannot be executed
    WrongPasswordOrDamaged, // the tool's authentication failed
    NotRecognised,          // the tool did not recognise the text as encrypted
    Cancelled,              // the user pressed Cancel while the tool ran
    Other,                  // anything else; detail holds the tool's own line
};

struct PipelineResult
{
    std::optional<QString> text; // no value: no result (never the same as an empty text)
    PipelineFailure failure = PipelineFailure::None;
    QString detail; // the tool's error line, or what else went wrong

    bool hasResult() const { return text.has_value(); }
    // One or two sentences for a person, naming the reason.
    QString failureMessage() const;
};

// True when the text's first six characters are exactly "Salted".
bool hasSaltedPrefix(const QString& text);

} // namespace vornik::cipher
