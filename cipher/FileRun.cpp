#include "cipher/FileRun.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace vornik::cipher {

namespace {

const QString dotCrypt = QStringLiteral(".crypt");

// The context under which the translation catalogue holds this file's texts.
struct Messages
{
    Q_DECLARE_TR_FUNCTIONS(vornik::cipher::FileRun)
};

// The success lines are a fixed format that users and scripts may read; they
// stay as they are in every language.
QString line(QLatin1String format, const QString& path)
{
    return QString(format).arg(path) + QLatin1Char('\n');
}

QString destinationOf(CipherDirection direction, const QString& path)
{
    if (direction == CipherDirection::Encrypt)
        return path + dotCrypt;
    return path.endsWith(dotCrypt) ? path.chopped(dotCrypt.size()) : path;
}

} // namespace

bool hasCryptExtension(const QString& path)
{
    const QString name = path.section(QLatin1Char('/'), -1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && QStringView(name).sliced(dot + 1) == QLatin1String("crypt");
}

FileRun FileRun::of(CipherDirection direction, const QString& path)
{
    const QString absolute = path.isEmpty() ? path : QFileInfo(path).absoluteFilePath();
    return {absolute, destinationOf(direction, absolute), direction};
}

FileRun FileRun::forName(const QString& path)
{
    return of(hasCryptExtension(path) ? CipherDirection::Decrypt : CipherDirection::Encrypt, path);
}

FileStatusLines FileRun::succeededLines() const
{
    if (encrypts())
        return {line(QLatin1String("Encrypting file: %1"), source),
                line(QLatin1String("Encrypted to file: %1"), destination)};
    return {line(QLatin1String("Decrypting file: %1"), source),
            line(QLatin1String("Decrypted to file: %1"), destination)};
}

FileStatusLines FileRun::failedLines(const QString& reason) const
{
    FileStatusLines lines = succeededLines();
    lines.destinationLine = (encrypts() ? Messages::tr("Not encrypted, file not written: %1 (%2)")
                                        : Messages::tr("Not decrypted, file not written: %1 (%2)"))
                                .arg(destination, reason) +
                            QLatin1Char('\n');
    return lines;
}

} // namespace vornik::cipher
