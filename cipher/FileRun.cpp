/*
 * Turns a path and a direction into the record of one run, and words the lines that report it.
 * Each way of making a run ends in ofNative(), which makes the path absolute, derives the
 * destination from its bytes and only then decodes both names for display. The shown text may
 * therefore have lost bytes that the native names still hold.
 */
#include "cipher/FileRun.h"

#include "cipher/NativeFileNames.h"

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

// The ending is matched by exact bytes, case included: decrypting /d/a.txt.crypt gives /d/a.txt,
// and a path without the ending comes back unchanged.
QByteArray destinationOf(CipherDirection direction, const QByteArray& path)
{
    const QByteArray extension = dotCrypt.toLatin1();
    if (direction == CipherDirection::Encrypt)
        return path + extension;
    return path.endsWith(extension) ? path.chopped(extension.size()) : path;
}

} // namespace

bool hasCryptExtension(const QString& path)
{
    // Dots in folder names must not count: /a.crypt/notes is cut to notes, which has no dot, so
    // the answer is false.
    const QString name = path.section(QLatin1Char('/'), -1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && QStringView(name).sliced(dot + 1) == QLatin1String("crypt");
}

FileRun FileRun::of(CipherDirection direction, const QString& path)
{
    const QString absolute = path.isEmpty() ? path : QFileInfo(path).absoluteFilePath();
    return ofNative(direction, nativeFileName(absolute));
}

FileRun FileRun::ofNative(CipherDirection direction, const QByteArray& path)
{
    // An empty path stays empty; made absolute, it would become the current folder with a slash
    // after it.
    const QByteArray absolute = path.isEmpty() ? path : absoluteNativePath(path);
    const QByteArray destination = destinationOf(direction, absolute);
    return {shownFileName(absolute), shownFileName(destination), direction, absolute, destination};
}

FileRun FileRun::forName(const QString& path)
{
    return forNativeName(nativeFileName(path));
}

FileRun FileRun::forNativeName(const QByteArray& path)
{
    const bool named = hasCryptExtension(shownFileName(path));
    return ofNative(named ? CipherDirection::Decrypt : CipherDirection::Encrypt, path);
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
    // The qualifier is needed because this member hides the free function of the same name.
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
    // Both values go in through one arg() call, so a %2 inside the file name is not replaced by
    // the reason.
    lines.destinationLine = (encrypts() ? Messages::tr("Not encrypted, file not written: %1 (%2)")
                                        : Messages::tr("Not decrypted, file not written: %1 (%2)"))
                                .arg(destination, reason) +
                            QLatin1Char('\n');
    return lines;
}

} // namespace vornik::cipher
