#include "app/TextFile.h"

#include "cipher/PipelineResult.h"
#include "cipher/PlaintextEncoding.h"
#include "sequence/AtomicFileWrite.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <sys/stat.h>
#include <unistd.h>

namespace vornik::app {

namespace {

// Only the last part of the path goes into messages, not the folder.
QString displayName(const QString& path)
{
    return QFileInfo(path).fileName();
}

// An encrypted text's text form (or age's armor) holds nothing but printable
// ASCII and line breaks; anything else after "Salted", or after the first
// line of an age file, is the binary form of a file.
bool isBinaryEncryptedFile(const QByteArray& bytes)
{
    if (!bytes.startsWith("Salted") && !bytes.startsWith("age-encryption.org/v1\n"))
        return false;
    return std::any_of(bytes.cbegin(), bytes.cend(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x7F || (byte < 0x20 && byte != '\n' && byte != '\r' && byte != '\t');
    });
}

} // namespace

TextFile::Read TextFile::read(const QString& path)
{
    const QString name = displayName(path);
    // Opened without waiting (a pipe would wait for a writer), and checked
    // on the open descriptor, so the file checked is the file read.
    const int descriptor =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        // Kept at once, because the calls that build the message may change errno.
        const int error = errno;
        return {std::nullopt, tr("“%1” could not be opened: %2.")
                                  .arg(name, QString::fromLocal8Bit(std::strerror(error)))};
    }
    struct stat status = {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return {std::nullopt, tr("“%1” is not a regular file (it is a folder, a device or a pipe), "
                                 "so it cannot be opened as a text.")
                                  .arg(name)};
    }
    // A file of exactly maximumBytes (16777216) passes. Checking here refuses a huge file before
    // any of it is read.
    if (status.st_size > maximumBytes) {
        ::close(descriptor);
        const QLocale locale;
        return {std::nullopt,
                tr("“%1” is too large to open as a text (%2; at most %3). Encrypt it as a "
                   "file with Encrypt File… instead.")
                    .arg(name, locale.formattedDataSize(status.st_size),
                         locale.formattedDataSize(maximumBytes))};
    }
    QFile file;
    // Once this succeeds, file owns the descriptor and closes it on every return below; until then
    // each failure path closes it by hand.
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return {std::nullopt, tr("“%1” could not be read: %2.").arg(name, file.errorString())};
    }
    // One more byte than allowed tells a file that grew since the check.
    const QByteArray bytes = file.read(maximumBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return {std::nullopt, tr("“%1” could not be read: %2.").arg(name, file.errorString())};
    // A read of 16777217 bytes shows only that the limit was passed, so this message gives no
    // actual size.
    if (bytes.size() > maximumBytes) {
        return {std::nullopt, tr("“%1” is too large to open as a text (at most %2). Encrypt it as "
                                 "a file with Encrypt File… instead.")
                                  .arg(name, QLocale().formattedDataSize(maximumBytes))};
    }
    // Must come before the zero-byte check: encrypted bytes can well include a zero, and the user
    // would then be told to encrypt the file rather than decrypt it.
    if (isBinaryEncryptedFile(bytes)) {
        return {std::nullopt, tr("“%1” is an encrypted file, not an encrypted text. Decrypt it "
                                 "with Decrypt File… instead.")
                                  .arg(name)};
    }
    if (bytes.contains('\0')) {
        return {std::nullopt, tr("“%1” is not a text: it holds bytes that no text has. Encrypt it "
                                 "as a file with Encrypt File… instead.")
                                  .arg(name)};
    }
    return {cipher::decodePlaintext(bytes), {}};
}

// The result reads the other way round from a bool: an empty optional means the file was written,
// a value is the reason it was not.
std::optional<QString> TextFile::write(const QString& path, const QString& text)
{
    return sequence::writeFileAtomically(path, text.toUtf8());
}

} // namespace vornik::app
