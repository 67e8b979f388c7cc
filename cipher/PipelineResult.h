#pragma once

#include <optional>
#include <QString>
#include <QStringView>

namespace vornik::cipher {

// Why a run of the text pipeline gave no result.
enum class PipelineFailure
{
    None,
    ToolNotStartable,       // CRYPT is missing or cannot be executed
    WrongPasswordOrDamaged, // the tool's authentication failed
    NotRecognised,          // the tool did not recognise the text as encrypted
    Cancelled,              // the user pressed Cancel while the tool ran
    BrokenCharacter,        // the text holds a lone surrogate; the tool was not run
    Other,                  // anything else; detail holds the tool's own line
};

struct PipelineResult
{
    std::optional<QString> text; // no value: no result (never the same as an empty text)
    PipelineFailure failure = PipelineFailure::None;
    QString detail;    // the tool's error line, the stray character, or what else went wrong
    int strayLine = 0; // NotRecognised: the line of the stray character in detail, if known

    bool hasResult() const { return text.has_value(); }
    // One or two sentences for a person, naming the reason.
    QString failureMessage() const;
};

// True when the text's first six characters are exactly "Salted".
bool hasSaltedPrefix(const QString& text);

// A character that has no place in an encrypted text's text form, and the
// line (counted from 1) it stands on.
struct StrayCharacter
{
    QString character; // one code point, possibly two UTF-16 units
    int line = 0;
};

// The first character after the first line that is neither base64 ("A"-"Z",
// "a"-"z", "0"-"9", "+", "/", "=") nor a space, tab, carriage return or line
// feed; none when every character there belongs in the text form.
std::optional<StrayCharacter> firstStrayCharacter(QStringView text);

} // namespace vornik::cipher
