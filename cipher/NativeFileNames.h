#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

class QUrl;

namespace vornik::cipher {

// File names as Linux holds them: bytes, which need not be UTF-8. A QString
// holds such a name only lossily (each byte that is not UTF-8 becomes
// U+FFFD, so "lat\xe9n" and "lat\xef\xbf\xbdn" read the same), so a file's
// name is carried as its bytes from where it enters to CRYPT, and only shown
// as text.

// The name for a person, and the one form every shown name takes. A name
// that is valid UTF-8, holds no control character and nothing that reads as
// an escape is shown as it is. Any other is shown escaped: each byte that is
// not part of a UTF-8 character, and each control character, as \xHH, and
// each backslash as \\ ("lat\xe9n"). Two different names are never shown
// alike.
QString shownFileName(const QByteArray& native);
// The bytes of a name typed or shown as text, as Qt's file functions take it.
QByteArray nativeFileName(const QString& shown);
// True when the shown name is these bytes as text and nothing escaped.
bool isShownExactly(const QByteArray& native);

// The path made absolute against the current folder, its bytes kept.
QByteArray absoluteNativePath(const QByteArray& native);

// The bytes of a local file URL's path, its percent-encoded bytes kept as
// they are (QUrl::toLocalFile decodes them as UTF-8). Empty for a URL that
// is not a local file.
QByteArray nativePathOfUrl(const QUrl& url);

// What the file system holds at a name, looked at without following a link
// at the name itself (isSymLink), and following it (exists, isDirectory).
struct NativeFileStatus
{
    bool exists = false; // something is there, a link's target included
    bool isSymLink = false;
    bool isDirectory = false;
    bool isRegularFile = false;
    bool isReadable = false; // by this process
};
NativeFileStatus statusOf(const QByteArray& native);

// The file a name shown as text stands for, found by its bytes.
struct NativeNameSearch
{
    enum class Outcome
    {
        Found,     // native holds the one file's name
        NotFound,  // no file's name reads so
        Ambiguous, // the names of several files read so
    };
    Outcome outcome = Outcome::NotFound;
    QByteArray native;

    bool found() const { return outcome == Outcome::Found; }
};

// The path a file panel shows, whose names were decoded lossily: each part
// that shows U+FFFD is looked up among the bytes of its folder's entries.
NativeNameSearch findShownPath(const QString& shownPath);

// Which of the raw command-line arguments a parsed (decoded) argument was.
// Several different arguments that read the same are ambiguous.
NativeNameSearch findArgument(const QString& parsed, const QByteArrayList& rawArguments);

} // namespace vornik::cipher
