/*
 * Prepares the file for a print by opening it, checking and restricting it through the descriptor,
 * and closing it again. prepare() remembers whether it created the file, and discard() relies on
 * that to leave older files in place.
 */
#include "app/PrintOutputFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <QCoreApplication>
#include <QFile>
#include <sys/stat.h>
#include <unistd.h>

namespace vornik::app {

namespace {

struct Messages
{
    // Gives this plain struct a tr() whose translation context is the class name, with no QObject
    // needed.
    Q_DECLARE_TR_FUNCTIONS(vornik::app::PrintOutputFile)
};

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString notRegular()
{
    return Messages::tr("it is not a regular file");
}

} // namespace

PrintOutputFile::Prepared PrintOutputFile::prepare(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status = {};
    // A device or directory is refused before it is opened. A missing file makes stat fail, which
    // is no error here.
    if (::stat(name.constData(), &status) == 0 && !S_ISREG(status.st_mode))
        return {std::nullopt, notRegular()};

    // O_NONBLOCK: a named pipe put there meanwhile makes the open fail
    // rather than wait for a reader.
    const int flags = O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    bool created = true;
    // O_EXCL makes success mean that the file is new. With EEXIST the second open takes the
    // existing file, without O_TRUNC, so its content is still intact after prepare().
    int fd = ::open(name.constData(), flags | O_CREAT | O_EXCL, 0600);
    if (fd < 0 && errno == EEXIST) {
        created = false;
        fd = ::open(name.constData(), flags);
    }
    if (fd < 0)
        return {std::nullopt, systemReason(errno)};

    QString failure;
    // The path may have changed since stat, so the check is repeated on what was really opened.
    if (::fstat(fd, &status) != 0)
        failure = systemReason(errno);
    else if (!S_ISREG(status.st_mode))
        failure = notRegular();
    else if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0)
        failure = systemReason(errno);
    ::close(fd);

    PrintOutputFile file;
    file.m_path = path;
    file.m_created = created;
    if (!failure.isEmpty()) {
        file.discard();
        return {std::nullopt, failure};
    }
    return {file, QString()};
}

void PrintOutputFile::discard() const
{
    if (m_created)
        QFile::remove(m_path);
}

} // namespace vornik::app
