/*
 * Builds both tool paths from one folder, by default one found relative to the running executable.
 */
#include "cipher/ToolPaths.h"

#include <QCoreApplication>
#include <QDir>

namespace vornik::cipher {

ToolPaths ToolPaths::besideExecutable()
{
    const QDir binDir(QCoreApplication::applicationDirPath());
    return inDirectory(binDir.absoluteFilePath(QStringLiteral("../libexec/vornik")));
}

ToolPaths ToolPaths::inDirectory(const QString& directory)
{
    // Folds /opt/bin/../libexec/vornik into /opt/libexec/vornik by text alone.
    const QDir dir(QDir::cleanPath(QDir(directory).absolutePath()));
    return {dir.absoluteFilePath(QStringLiteral("CRYPT")),
            dir.absoluteFilePath(QStringLiteral("SHRED"))};
}

} // namespace vornik::cipher
