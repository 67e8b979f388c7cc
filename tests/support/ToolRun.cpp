/*
 * Starts a tool, waits for it without a time limit and hands back its exit state and both output
 * streams, and gives tests the small file helpers they build on. Binary paths are joined at
 * compile time from two folder macros, one for the test builds and one for the real ones. Removing
 * a folder's entries works on raw file name bytes and calls itself for subfolders.
 */
#include "ToolRun.h"

#include <dirent.h>
#include <memory>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <sys/stat.h>
#include <unistd.h>

ToolRun ToolRun::run(const QString& program, const QStringList& arguments,
                     const QProcessEnvironment& environment,
                     const std::function<void()>& childSetUp)
{
    ToolRun result;
    QProcess process;
    process.setProcessEnvironment(environment);
    if (childSetUp)
        process.setChildProcessModifier(childSetUp);
    process.start(program, arguments);
    // A program that cannot start leaves the defaults, exit code -1 and not crashed, so comparing
    // with an expected exit code still fails.
    if (!process.waitForStarted(-1))
        return result;
    // The child sees end of file on standard input; one that reads it would otherwise wait for
    // ever.
    process.closeWriteChannel();
    process.waitForFinished(-1);
    result.crashed = process.exitStatus() != QProcess::NormalExit;
    result.exitCode = process.exitCode();
    result.standardOutput = process.readAllStandardOutput();
    result.standardError = process.readAllStandardError();
    return result;
}

QString testCrypt()
{
    return QStringLiteral(VORNIK_TEST_TOOLS_DIR "/CRYPT");
}

QString testShred()
{
    return QStringLiteral(VORNIK_TEST_TOOLS_DIR "/SHRED");
}

QString realCrypt()
{
    return QStringLiteral(VORNIK_TOOLS_DIR "/CRYPT");
}

QString realShred()
{
    return QStringLiteral(VORNIK_TOOLS_DIR "/SHRED");
}

QProcessEnvironment shredOnlyEnvironment(const QString& shred)
{
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("SHRED"), shred);
    return environment;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

QByteArray patternBytes(qsizetype size, int seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // A xorshift generator: equal size and seed give equal bytes in every run.
    quint32 state = 2463534242u ^ static_cast<quint32>(seed);
    for (qsizetype i = 0; i < size; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        bytes[i] = static_cast<char>(state);
    }
    return bytes;
}

QStringList entriesOf(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                               QDir::NoDotAndDotDot);
    // Sorted by code unit, so that tests can compare with a literal list.
    names.sort();
    return names;
}

namespace {

void removeEntriesOf(const QByteArray& folder)
{
    const std::unique_ptr<DIR, int (*)(DIR*)> directory(::opendir(folder.constData()), ::closedir);
    if (!directory)
        return;
    // Names are gathered before anything is removed, because changing a folder while readdir walks
    // it may skip entries.
    QByteArrayList names;
    while (const dirent* entry = ::readdir(directory.get())) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names << name;
    }
    for (const QByteArray& name : std::as_const(names)) {
        const QByteArray path = folder + '/' + name;
        struct stat status
        {
        };
        // lstat does not follow links, so a link to a folder is unlinked and its target keeps its
        // contents.
        if (::lstat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode)) {
            removeEntriesOf(path);
            ::rmdir(path.constData());
        } else {
            ::unlink(path.constData());
        }
    }
}

} // namespace

void removeEntriesByBytes(const QString& folder)
{
    removeEntriesOf(QFile::encodeName(folder));
}
