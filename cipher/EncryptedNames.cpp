/*
 * Tells from the last component of a path whether it carries an extension of encrypted files.
 */
#include "cipher/EncryptedNames.h"

namespace vornik::cipher {

bool hasEncryptedExtension(const QString& path)
{
    return encryptedExtensionLength(path.toUtf8()) > 0;
}

qsizetype encryptedExtensionLength(QByteArrayView path)
{
    const QByteArrayView name = path.sliced(path.lastIndexOf('/') + 1);
    const QByteArrayView extension = name.sliced(name.lastIndexOf('.') + 1);
    // "a.crypt/b" has the name "b" and gives 0; ".crypt" alone gives 6.
    if (extension.size() == name.size())
        return 0; // no dot
    return extension == "crypt" || extension == "age" ? extension.size() + 1 : 0;
}

} // namespace vornik::cipher
