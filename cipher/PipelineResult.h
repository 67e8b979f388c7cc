#pragma once

#include "cipher/CipherFailure.h"

#include <optional>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace vornik::cipher {

struct PipelineResult
{
    std::optional<QString> text; // no value: no result (never the same as an empty text)
    CipherFailure failure = CipherFailure::None;
    QString detail;    // the tool's error line, the stray character, or what else went wrong
    int strayLine = 0; // NotRecognised: the line of the stray character in detail, if known
    // The tool's standard output when it is worth showing: not empty, valid
    // UTF-8, and the run was not cancelled. Shown in place of a result that
    // did not come.
    std::optional<QString> standardOutputText;
    // What the tool warned of on a run that succeeded (memory that could
    // not be locked), each in its own words.
    QStringList warnings;

    bool hasResult() const { return text.has_value(); }
    // One or two sentences for a person, naming the reason.
    QString failureMessage() const;
};

// True when the text's first six characters are exactly "Salted"; whether a
// text is encrypted is isEncryptedText() (cipher/EncryptedText.h).
bool hasSaltedPrefix(const QString& text);

// True when the text begins as what `openssl enc -a` writes: an
// OpenSSL-format file in base64 as a whole, "U2FsdGVkX1" first. CRYPT
// decrypts it too.
bool hasOpenSslBase64Prefix(QStringView text);

// A character that has no place in an encrypted text's text form, and the
// line (counted from 1) it stands on.
struct StrayCharacter
{
    QString character; // one code point, possibly two UTF-16 units
    int line = 0;
};

// The first character after the first line (from the start, for a text with
// hasOpenSslBase64Prefix(), whose first line is base64 too) that is neither
// base64 ("A"-"Z", "a"-"z", "0"-"9", "+", "/", "=") nor a space, tab,
// carriage return or line feed; none when every character there belongs in
// the text form.
std::optional<StrayCharacter> firstStrayCharacter(QStringView text);

} // namespace vornik::cipher
