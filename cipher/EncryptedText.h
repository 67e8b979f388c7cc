#pragma once

#include <optional>
#include <QStringView>

namespace vornik::cipher {

// The texts that CRYPT decrypts, each an encrypted text of one of the forms
// docs/FORMAT.md describes.
enum class EncryptedTextForm
{
    // "Salted-V" alone on the first line, the base64 of the rest after it.
    NativeText,
    // "Salted__" alone on the first line, the base64 of the rest after it.
    OpenSslText,
    // What `openssl enc -a` writes: the whole file in base64, "U2FsdGVkX1" first.
    OpenSslBase64,
    // age's armor: "-----BEGIN AGE ENCRYPTED FILE-----" after any white
    // space, the base64 of an age file, "-----END AGE ENCRYPTED FILE-----".
    AgeArmor,
};

// The form that the text's beginning announces, as CRYPT tells the formats
// apart: the magic and the white space that ends its line, or the base64 of
// the OpenSSL magic. Nothing else of the text is looked at, so a text that
// is damaged further on still has its form (and CRYPT says what is wrong
// with it). None for a text that begins as no encrypted text does.
std::optional<EncryptedTextForm> announcedEncryptedTextForm(QStringView text);

// True when the whole text is an encrypted text of a form Vornik reads: it
// announces its form, and everything after that is base64 (white space
// aside) with its padding in place, of as many bytes as the form has at
// least. This, not how the text begins, decides whether a text is
// encrypted: "Salted caramel; my PIN is 4711" is not.
bool isEncryptedText(QStringView text);

} // namespace vornik::cipher
