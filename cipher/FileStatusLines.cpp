#include "cipher/FileStatusLines.h"

namespace vornik::cipher {

FileStatusLines FileStatusLines::alreadyEncrypted(const QString& path)
{
    // A fixed format, like the success lines: the same in every language.
    return {QStringLiteral("Encrypting (already encrypted) file: %1\n").arg(path),
            QStringLiteral("Encrypted (already encrypted) to file: %1\n").arg(path)};
}

} // namespace vornik::cipher
