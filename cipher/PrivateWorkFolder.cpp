#include "cipher/PrivateWorkFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <QDir>
#include <QFile>
#include <QStringList>

namespace vornik::cipher {

namespace {

// Where to make the folder, best first. The runtime folder is a per-user
// tmpfs; a relative or empty value of the variable is ignored.
QStringList candidateParents()
{
    QStringList parents;
    const QString runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtimeDir.isEmpty() && QDir::isAbsolutePath(runtimeDir))
        parents << runtimeDir;
    parents << QDir::tempPath();
    return parents;
}

} // namespace

PrivateWorkFolder::PrivateWorkFolder()
{
    for (const QString& parent : candidateParents()) {
        QByteArray pathTemplate =
            QFile::encodeName(QDir(parent).absoluteFilePath(QStringLiteral("vornik-XXXXXX")));
        if (::mkdtemp(pathTemplate.data())) {
            m_path = QFile::decodeName(pathTemplate);
            m_errorString.clear();
            return;
        }
        m_errorString =
            QStringLiteral("%1: %2").arg(parent, QString::fromLocal8Bit(std::strerror(errno)));
    }
}

PrivateWorkFolder::~PrivateWorkFolder()
{
    // removeRecursively() unlinks symbolic links without following them.
    if (isValid())
        QDir(m_path).removeRecursively();
}

QString PrivateWorkFolder::filePath(const QString& name) const
{
    return QDir(m_path).filePath(name);
}

} // namespace vornik::cipher
