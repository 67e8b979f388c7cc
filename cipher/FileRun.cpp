/*
 * Works out, from a path and a direction, the file a run writes and the texts that report it. The
 * makers taking a QString turn it into bytes, and all of them end in ofNative(), which makes the
 * path absolute, derives the destination and fills in the shown and native names together. The
 * text lines are later built from the shown names, while sourceBytes() and destinationBytes() give
 * the names as bytes.
 */
#include "cipher/FileRun.h"

#include "cipher/NativeFileNames.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace vornik::cipher {

namespace {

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

QByteArray destinationOf(CipherDirection direction, const QByteArray& path, EncryptionFormat format)
{
    if (direction == CipherDirection::Encrypt)
        return path + encryptedExtension(format);
    // Cuts the extension with its dot: "/d/a.txt.crypt" loses 6 bytes and becomes "/d/a.txt". With
    // neither extension the length is 0 and the destination equals the source.
    return path.chopped(encryptedExtensionLength(path));
}

} // namespace

bool hasEncryptedExtension(const QString& path)
{
    return encryptedExtensionLength(path.toUtf8()) > 0;
}

qsizetype encryptedExtensionLength(QByteArrayView path)
{
    // Without a slash lastIndexOf() gives -1, so the name starts at 0. Looking only behind the
    // last slash keeps a folder's dot out of it: "/x.age/notes" has no extension.
    const QByteArrayView name = path.sliced(path.lastIndexOf('/') + 1);
    const QByteArrayView extension = name.sliced(name.lastIndexOf('.') + 1);
    if (extension.size() == name.size())
        return 0; // no dot
    return extension == "crypt" || extension == "age" ? extension.size() + 1 : 0;
}

FileRun FileRun::of(CipherDirection direction, const QString& path, EncryptionFormat format)
{
    const QString absolute = path.isEmpty() ? path : QFileInfo(path).absoluteFilePath();
    return ofNative(direction, nativeFileName(absolute), format);
}

FileRun FileRun::ofNative(CipherDirection direction, const QByteArray& path,
                          EncryptionFormat format)
{
    // An empty path stays empty, since absoluteNativePath() would turn it into the current folder
    // with a slash.
    const QByteArray absolute = path.isEmpty() ? path : absoluteNativePath(path);
    const QByteArray destination = destinationOf(direction, absolute, format);
    return {shownFileName(absolute),
            shownFileName(destination),
            direction,
            absolute,
            destination,
            format};
}

FileRun FileRun::forName(const QString& path, EncryptionFormat format)
{
    return forNativeName(nativeFileName(path), format);
}

FileRun FileRun::forNativeName(const QByteArray& path, EncryptionFormat format)
{
    // Escaping alters only control bytes, backslashes and bytes that are not UTF-8, so the ending
    // reads the same in the shown form.
    const bool named = hasEncryptedExtension(shownFileName(path));
    return ofNative(named ? CipherDirection::Decrypt : CipherDirection::Encrypt, path, format);
}

QByteArray FileRun::sourceBytes() const
{
    return nativeSource.isEmpty() ? nativeFileName(source) : nativeSource;
}

QByteArray FileRun::destinationBytes() const
{
    return nativeDestination.isEmpty() ? nativeFileName(destination) : nativeDestination;
}

bool FileRun::isShownExactly() const
{
    return cipher::isShownExactly(sourceBytes()) && cipher::isShownExactly(destinationBytes());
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
    // Both values go into one arg() call, so a "%2" inside a file name is not replaced by the
    // reason.
    lines.destinationLine = (encrypts() ? Messages::tr("Not encrypted, file not written: %1 (%2)")
                                        : Messages::tr("Not decrypted, file not written: %1 (%2)"))
                                .arg(destination, reason) +
                            QLatin1Char('\n');
    return lines;
}

} // namespace vornik::cipher
