#pragma once

#include <optional>
#include <QByteArray>
#include <QString>

namespace vornik::cipher {

// The bytes a text is encrypted as, and the text a decrypted plaintext reads
// as. Mac OS Roman comes first, so every text it can write keeps the bytes it
// has always had; every other text goes as UTF-8, and a plaintext written in
// UTF-8 elsewhere (a shell, an editor) reads correctly.
//
// Encrypting: Mac OS Roman when every character has a byte there and those
// bytes do not also read as UTF-8 with a non-ASCII byte; otherwise UTF-8
// without a byte-order mark. Decrypting: strict UTF-8 holding a non-ASCII
// byte is UTF-8 (a leading byte-order mark dropped); anything else is Mac OS
// Roman, which has a character for every byte. Decoding what encoding gave
// always returns the text itself.

// No value only for a text that is not well-formed UTF-16 (a lone surrogate),
// which no encoding can write without changing it.
std::optional<QByteArray> encodePlaintext(const QString& text);

// The text's UTF-8 whatever its characters, as age's users expect of a text
// in that format (with the same byte-order mark rule, so that decodePlaintext
// gives the text back); no value for a text that is not well-formed.
std::optional<QByteArray> encodePlaintextAsUtf8(const QString& text);

QString decodePlaintext(const QByteArray& bytes);

// Well-formed UTF-8 in the strict sense: no overlong form, no surrogate, no
// value past U+10FFFF, no sequence cut short at the end.
bool isStrictUtf8(const QByteArray& bytes);

} // namespace vornik::cipher
