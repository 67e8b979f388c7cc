/*
 * Converts file names between the bytes the file system holds and text, and looks at files by
 * those bytes. There are two text forms: shownFileName() escapes what cannot be shown, while
 * decodedFileName() puts U+FFFD in its place and so loses bytes. findShownPath() and
 * findArgument() go back from the second form by decoding candidates and comparing, and they
 * report an ambiguity rather than pick one.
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

// The length of the UTF-8 character at the start of bytes, or 0 when none
// begins there (a stray byte, an overlong form, a surrogate, beyond U+10FFFF).
qsizetype utf8CharacterLength(QByteArrayView bytes)
{
    // The first byte is read unchecked, so bytes must not be empty; the loops that call this stop
    // before the end.
    const auto byte = [&bytes](qsizetype i) { return uchar(bytes[i]); };
    const uchar first = byte(0);
    if (first < 0x80)
        return 1;
    qsizetype length = 0;
    char32_t least = 0;
    char32_t value = 0;
    // 0xc0 and 0xc1 could only begin overlong forms, and bytes above 0xf4 only values beyond
    // U+10FFFF.
    if (first >= 0xc2 && first <= 0xdf) {
        length = 2;
        least = 0x80;
        value = first & 0x1f;
    } else if (first >= 0xe0 && first <= 0xef) {
        length = 3;
        least = 0x800;
        value = first & 0x0f;
    } else if (first >= 0xf0 && first <= 0xf4) {
        length = 4;
        least = 0x10000;
        value = first & 0x07;
    } else {
        return 0;
    }
    if (bytes.size() < length)
        return 0;
    for (qsizetype i = 1; i < length; ++i) {
        if ((byte(i) & 0xc0) != 0x80)
            return 0;
        // Each following byte adds six bits: 0xc3 0xa9 starts as 3 and becomes 3 * 64 + 0x29 =
        // 0xe9.
        value = (value << 6) | (byte(i) & 0x3f);
    }
    // least catches overlong forms the first byte lets through: 0xe0 0x80 0x80 gives 0, below
    // 0x800.
    if (value < least || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff))
        return 0;
    return length;
}

bool isControl(uchar byte)
{
    return byte < 0x20 || byte == 0x7f;
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Valid UTF-8 without a control character, and nothing in it that reads as
// the escape of a byte.
bool showsAsItIs(QByteArrayView native)
{
    for (qsizetype i = 0; i < native.size();) {
        const qsizetype length = utf8CharacterLength(native.sliced(i));
        if (length == 0 || (length == 1 && isControl(uchar(native[i]))))
            return false;
        // A name that really contains the four characters \x41 must be escaped, or it would look
        // like an escaped byte. Other backslashes, as in "a\b", may stay.
        if (native[i] == '\\' && i + 3 < native.size() && native[i + 1] == 'x' &&
            isHexDigit(native[i + 2]) && isHexDigit(native[i + 3]))
            return false;
        i += length;
    }
    return true;
}

// Once a name needs escaping, its backslashes are doubled too, so that they differ from the
// escapes: "a", a backslash and the byte 0xff give a\\\xff.
QString escapedName(QByteArrayView native)
{
    static constexpr char digits[] = "0123456789abcdef";
    QByteArray shown;
    shown.reserve(native.size() + 8);
    for (qsizetype i = 0; i < native.size();) {
        const qsizetype length = utf8CharacterLength(native.sliced(i));
        const auto byte = uchar(native[i]);
        if (length > 1 || (length == 1 && !isControl(byte) && byte != '\\')) {
            shown += native.sliced(i, length);
            i += length;
            continue;
        }
        if (byte == '\\') {
            shown += "\\\\";
        } else {
            shown += "\\x";
            shown += digits[byte >> 4];
            shown += digits[byte & 0xf];
        }
        // Moves on by one byte only, so a broken sequence is escaped byte by byte and a valid
        // character right after it is still found.
        ++i;
    }
    return QString::fromUtf8(shown);
}

// The set has already merged equal names, so the same argument given twice counts as one match.
NativeNameSearch searchOutcome(const QSet<QByteArray>& matches)
{
    if (matches.isEmpty())
        return {};
    if (matches.size() > 1)
        return {NativeNameSearch::Outcome::Ambiguous, {}};
    return {NativeNameSearch::Outcome::Found, *matches.cbegin()};
}

// The name as Qt's own file functions and panels read it: each byte that is
// not UTF-8 as U+FFFD, so that several names can read alike.
QString decodedFileName(const QByteArray& native)
{
    return QFile::decodeName(native);
}

// The entries of a folder whose names read as shown.
QSet<QByteArray> entriesShownAs(const QByteArray& folder, const QString& shown)
{
    QSet<QByteArray> matches;
    const std::unique_ptr<DIR, int (*)(DIR*)> directory(
        ::opendir(folder.isEmpty() ? "." : folder.constData()), ::closedir);
    if (!directory)
        return matches;
    while (const dirent* entry = ::readdir(directory.get())) {
        const QByteArray name(entry->d_name);
        if (decodedFileName(name) == shown)
            matches.insert(name);
    }
    return matches;
}

} // namespace

QString shownFileName(const QByteArray& native)
{
    return showsAsItIs(native) ? QString::fromUtf8(native) : escapedName(native);
}

// Takes the text literally and undoes no escapes, so a name that shownFileName() had to escape
// does not come back as its own bytes.
QByteArray nativeFileName(const QString& shown)
{
    return QFile::encodeName(shown);
}

bool isShownExactly(const QByteArray& native)
{
    return showsAsItIs(native);
}

QByteArray absoluteNativePath(const QByteArray& native)
{
    if (native.startsWith('/'))
        return native;
    // The current folder's own bytes, which need not be UTF-8 either.
    QByteArray folder(4096, '\0');
    // ERANGE means the buffer is too small, so it doubles and tries again; on any other error Qt's
    // idea of the folder is used.
    while (::getcwd(folder.data(), size_t(folder.size())) == nullptr) {
        if (errno != ERANGE)
            return nativeFileName(QDir::currentPath()) + '/' + native;
        folder.resize(folder.size() * 2);
    }
    folder.truncate(qsizetype(qstrlen(folder.constData())));
    // Only the root folder ends in a slash; without this check "a" there would become "//a".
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
    // Set before the target is looked at, so a link that leads nowhere is still reported as a
    // link, with the other fields left at their defaults.
    status.isSymLink = S_ISLNK(link.st_mode);
    struct stat target
    {
    };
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
        // Parts that decoded without loss are taken without looking at the disk. The others are
        // searched for in the folder built so far, so parts must go from left to right: for the
        // last part of "/a/x" with a U+FFFD after the x, the folder read is "/a/".
        if (!part.contains(replacementCharacter)) {
            path += nativeFileName(part);
            continue;
        }
        const NativeNameSearch entry = searchOutcome(entriesShownAs(path, part));
        // The first part with no match or several ends the search, as the folder for the next part
        // is then unknown.
        if (!entry.found())
            return entry;
        path += entry.native;
    }
    return {NativeNameSearch::Outcome::Found, path};
}

NativeNameSearch findArgument(const QString& parsed, const QByteArrayList& rawArguments)
{
    QSet<QByteArray> matches;
    for (const QByteArray& raw : rawArguments) {
        if (decodedFileName(raw) == parsed)
            matches.insert(raw);
    }
    return searchOutcome(matches);
}

} // namespace vornik::cipher
