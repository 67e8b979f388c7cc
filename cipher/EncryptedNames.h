#pragma once

#include <QByteArrayView>
#include <QString>

namespace vornik::cipher {

// The names of encrypted files: the part of the path's last component after
// its last "." is exactly "crypt" (Vornik's own) or "age" (the age format),
// case included. Only the name counts, never the content. Which file a run
// writes is CRYPT's to say; these only tell which way a name asks to go.
bool hasEncryptedExtension(const QString& path);
// The length of that extension with its dot (".crypt" 6, ".age" 4), or 0.
qsizetype encryptedExtensionLength(QByteArrayView path);

} // namespace vornik::cipher
