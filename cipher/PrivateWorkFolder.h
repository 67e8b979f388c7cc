#pragma once

#include <QString>

namespace vornik::cipher {

// A folder of its own for the temporary files of one run, readable and
// writable by the user alone (mode 0700, made with mkdtemp), under
// $XDG_RUNTIME_DIR when that is set, else under the system temporary folder.
// Fixed file names inside it cannot be planted or linked by anyone else.
// The folder and everything in it are removed when the object goes.
class PrivateWorkFolder
{
public:
    PrivateWorkFolder();
    ~PrivateWorkFolder();
    PrivateWorkFolder(const PrivateWorkFolder&) = delete;
    PrivateWorkFolder& operator=(const PrivateWorkFolder&) = delete;

    bool isValid() const { return !m_path.isEmpty(); }
    QString path() const { return m_path; }
    QString filePath(const QString& name) const;
    // Why the folder could not be made.
    QString errorString() const { return m_errorString; }

private:
    QString m_path;
    QString m_errorString;
};

} // namespace vornik::cipher
