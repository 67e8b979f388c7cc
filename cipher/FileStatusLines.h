#pragma once

#include "cipher/TextCipherJob.h"

#include <QString>

namespace vornik::cipher {

// What the file commands write into the two text views when they are done:
// one line each, ending in a line feed, replacing the views' texts (the
// source view first).
struct FileStatusLines
{
    QString sourceLine;
    QString destinationLine;

    bool operator==(const FileStatusLines&) const = default;

    // The file at path was encrypted to path.crypt.
    static FileStatusLines encrypted(const QString& path);
    // Encryption was asked for a file already named *.crypt; nothing ran.
    static FileStatusLines alreadyEncrypted(const QString& path);
    // The file at path was decrypted to path less its ".crypt".
    static FileStatusLines decrypted(const QString& path);
    // The run on path produced no file; the destination line names the file
    // that was not written, and why.
    static FileStatusLines failed(CipherDirection direction, const QString& path,
                                  const QString& reason);
};

} // namespace vornik::cipher
