/*
 * Converts file names between the bytes the file system holds and the text shown to a person, and
 * looks files up by those bytes. Decoding can lose bytes, so the way back from a shown name is a
 * search: candidates are decoded and compared with the shown text, and the result counts only if
 * exactly one byte string matches.
 */
#include "cipher/NativeFileNames.h"

#include <cerrno>
#include <dirent.h>
#include <memory>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QUrl>
#include <sys/stat.h>
#include <unistd.h>

namespace vornik::cipher {

namespace {

constexpr QChar replacementCharacter(0xFFFD);

NativeNameSearch searchOutcome(const QSet<QByteArray>& matches)
{
    if (matches.isEmpty())
        return {};
    if (matches.size() > 1)
        return {NativeNameSearch::Outcome::Ambiguous, {}};
    return {NativeNameSearch::Outcome::Found, *matches.cbegin()};
}

// The entries of a folder whose names read as shown.
QSet<QByteArray> entriesShownAs(const QByteArray& folder, const QString& shown)
{
    QSet<QByteArray> matches;
    // An empty folder means a relative path whose first component is being looked up. A folder
    // that cannot be opened gives the same empty set as one without a match.
    const std::unique_ptr<DIR, int (*)(DIR*)> directory(
        ::opendir(folder.isEmpty() ? "." : folder.constData()), ::closedir);
    if (!directory)
        return matches;
    while (const dirent* entry = ::readdir(directory.get())) {
        const QByteArray name(entry->d_name);
        if (shownFileName(name) == shown)
            matches.insert(name);
    }
    return matches;
}

} // namespace

QString shownFileName(const QByteArray& native)
{
    return QFile::decodeName(native);
}

QByteArray nativeFileName(const QString& shown)
{
    return QFile::encodeName(shown);
}

bool isShownExactly(const QByteArray& native)
{
    // A lone byte E9 is not UTF-8: it decodes to U+FFFD, which encodes as EF BF BD, so the
    // comparison fails.
    return nativeFileName(shownFileName(native)) == native;
}

QByteArray absoluteNativePath(const QByteArray& native)
{
    if (native.startsWith('/'))
        return native;
    // The current folder's own bytes, which need not be UTF-8 either.
    QByteArray folder(4096, '\0');
    // ERANGE means the buffer is too small, so it doubles from 4096 to 8192 and so on; after
    // another error Qt's idea of the current folder is used.
    while (::getcwd(folder.data(), size_t(folder.size())) == nullptr) {
        if (errno != ERANGE)
            return nativeFileName(QDir::currentPath()) + '/' + native;
        folder.resize(folder.size() * 2);
    }
    folder.truncate(qsizetype(qstrlen(folder.constData())));
    // In the root folder no second slash is added: / and a give /a.
    return folder.endsWith('/') ? folder + native : folder + '/' + native;
}

QByteArray nativePathOfUrl(const QUrl& url)
{
    if (!url.isLocalFile())
        return {};
    // The encoded form keeps every byte that is not UTF-8 as %XX.
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
}

NativeFileStatus statusOf(const QByteArray& native)
{
    NativeFileStatus status;
    struct stat link
    {
    };
    if (::lstat(native.constData(), &link) != 0)
        return status;
    status.isSymLink = S_ISLNK(link.st_mode);
    struct stat target
    {
    };
    // From here the fields describe what a link points to. A link with a missing target returns
    // with isSymLink set but exists not.
    if (!status.isSymLink)
        target = link;
    else if (::stat(native.constData(), &target) != 0)
        return status;
    status.exists = true;
    status.isDirectory = S_ISDIR(target.st_mode);
    status.isRegularFile = S_ISREG(target.st_mode);
    status.isReadable = ::access(native.constData(), R_OK) == 0;
    return status;
}

NativeNameSearch findShownPath(const QString& shownPath)
{
    // A name without U+FFFD was decoded without loss.
    if (!shownPath.contains(replacementCharacter))
        return {NativeNameSearch::Outcome::Found, nativeFileName(shownPath)};

    const QStringList parts = shownPath.split(QLatin1Char('/'));
    QByteArray path;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts.at(i);
        if (i > 0)
            path += '/';
        if (!part.contains(replacementCharacter)) {
            path += nativeFileName(part);
            continue;
        }
        const NativeNameSearch entry = searchOutcome(entriesShownAs(path, part));
        if (!entry.found())
            return entry;
        path += entry.native;
    }
    return {NativeNameSearch::Outcome::Found, path};
}

NativeNameSearch findArgument(const QString& parsed, const QByteArrayList& rawArguments)
{
    // Being a set, it counts the same bytes given twice as one match; only different bytes that
    // read alike are ambiguous.
    QSet<QByteArray> matches;
    for (const QByteArray& raw : rawArguments) {
        if (shownFileName(raw) == parsed)
            matches.insert(raw);
    }
    return searchOutcome(matches);
}

} // namespace vornik::cipher
