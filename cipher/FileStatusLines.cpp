#include "cipher/FileStatusLines.h"

#include "cipher/FileCipherJob.h"

#include <QCoreApplication>

namespace vornik::cipher {

namespace {

// The context under which the translation catalogue holds this file's texts.
struct Messages
{
    Q_DECLARE_TR_FUNCTIONS(vornik::cipher::FileStatusLines)
};

// The success lines are a fixed format that users and scripts may read; they
// stay as they are in every language.
QString line(QLatin1String format, const QString& path)
{
    return QString(format).arg(path) + QLatin1Char('\n');
}

} // namespace

FileStatusLines FileStatusLines::encrypted(const QString& path)
{
    return {line(QLatin1String("Encrypting file: %1"), path),
            line(QLatin1String("Encrypted to file: %1"),
                 FileCipherJob::destinationPath(CipherDirection::Encrypt, path))};
}

FileStatusLines FileStatusLines::alreadyEncrypted(const QString& path)
{
    return {line(QLatin1String("Encrypting (already encrypted) file: %1"), path),
            line(QLatin1String("Encrypted (already encrypted) to file: %1"), path)};
}

FileStatusLines FileStatusLines::decrypted(const QString& path)
{
    return {line(QLatin1String("Decrypting file: %1"), path),
            line(QLatin1String("Decrypted to file: %1"),
                 FileCipherJob::destinationPath(CipherDirection::Decrypt, path))};
}

FileStatusLines FileStatusLines::failed(CipherDirection direction, const QString& path,
                                        const QString& reason)
{
    const bool encrypting = direction == CipherDirection::Encrypt;
    FileStatusLines lines = encrypting ? encrypted(path) : decrypted(path);
    const QString destination = FileCipherJob::destinationPath(direction, path);
    lines.destinationLine = (encrypting ? Messages::tr("Not encrypted, file not written: %1 (%2)")
                                        : Messages::tr("Not decrypted, file not written: %1 (%2)"))
                                .arg(destination, reason) +
                            QLatin1Char('\n');
    return lines;
}

} // namespace vornik::cipher
