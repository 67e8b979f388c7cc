#pragma once

#include <QString>

namespace vornik::cipher {

// What the file commands write into the two text views when they are done:
// one line each, ending in a line feed, replacing the views' texts (the
// source view first). A FileRun makes the lines of its run.
struct FileStatusLines
{
    QString sourceLine;
    QString destinationLine;

    bool operator==(const FileStatusLines&) const = default;

    // Encryption was asked for a file already named *.crypt; nothing ran.
    static FileStatusLines alreadyEncrypted(const QString& path);
};

} // namespace vornik::cipher
