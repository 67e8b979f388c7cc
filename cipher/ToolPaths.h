#pragma once

#include <QString>

namespace vornik::cipher {

// Absolute paths of the two helper programs. The application looks for them
// in ../libexec/vornik/ relative to its own executable, which holds in the
// build tree and after installation alike; tests pass other paths.
struct ToolPaths
{
    QString crypt;
    QString shred;

    static ToolPaths besideExecutable();
    static ToolPaths inDirectory(const QString& directory);
};

} // namespace vornik::cipher
