#pragma once

#include "cipher/CipherDirection.h"
#include "cipher/EncryptionFormat.h"
#include "cipher/FileStatusLines.h"

#include <QByteArray>
#include <QString>

namespace vornik::cipher {

// The names of encrypted files: the part of the path's last component after
// its last "." is exactly "crypt" (Vornik's own) or "age" (the age format),
// case included. Only the name counts, never the content.
bool hasEncryptedExtension(const QString& path);
// The length of that extension with its dot (".crypt" 6, ".age" 4), or 0.
qsizetype encryptedExtensionLength(QByteArrayView path);

// One file for the cipher program: which file, which way, the file the run
// writes, and the lines that report it. Made once, when the file is chosen,
// and handed on to whatever asks, runs and reports.
struct FileRun
{
    // Both names as shown to a person; bytes of a name that are not UTF-8
    // show as U+FFFD.
    QString source;      // absolute
    QString destination; // source + ".crypt", or source less its final ".crypt" or ".age"
    CipherDirection direction = CipherDirection::Encrypt;
    // Both names as the file system holds them: what is opened, looked at
    // and handed to CRYPT. Empty in a run made from the shown names alone;
    // read them through sourceBytes() and destinationBytes().
    QByteArray nativeSource;
    QByteArray nativeDestination;
    // The format an encryption writes (its destination's extension says
    // which); decrypting reads either.
    EncryptionFormat format = EncryptionFormat::Native;

    bool operator==(const FileRun&) const = default;

    // The run on path in the given direction; a relative path counts from
    // the current folder.
    // An encryption writes `format`.
    static FileRun of(CipherDirection direction, const QString& path,
                      EncryptionFormat format = EncryptionFormat::Native);
    static FileRun ofNative(CipherDirection direction, const QByteArray& path,
                            EncryptionFormat format = EncryptionFormat::Native);
    // The run a file's name asks for: a name ending in ".crypt" or ".age" is
    // decrypted, any other encrypted (in `format`).
    static FileRun forName(const QString& path, EncryptionFormat format = EncryptionFormat::Native);
    static FileRun forNativeName(const QByteArray& path,
                                 EncryptionFormat format = EncryptionFormat::Native);

    bool encrypts() const { return direction == CipherDirection::Encrypt; }
    QByteArray sourceBytes() const;
    QByteArray destinationBytes() const;
    // Whether the shown names stand for the native ones and no others.
    bool isShownExactly() const;

    // The lines for a run that wrote its destination.
    FileStatusLines succeededLines() const;
    // The lines for a run that wrote nothing: the destination line names the
    // file that was not written, and why.
    FileStatusLines failedLines(const QString& reason) const;
};

} // namespace vornik::cipher
