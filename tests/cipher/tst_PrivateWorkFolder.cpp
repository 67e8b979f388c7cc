/*
 * Builds real private folders under temporary parents and examines them from outside with lstat,
 * flock and descriptors that outlive the files. Two tests open an inner block, note the folder's
 * path or a descriptor there, and judge after the closing brace what the destructor left. The
 * sweep of stale folders is fed hand-made leftovers beside a live folder, and the paths it returns
 * are compared with those that should go. Where overwriting matters, the parent lies in the
 * current directory, because the usual temporary folder may be in memory.
 */
#include "cipher/PrivateWorkFolder.h"
#include "ToolRun.h"

#include <fcntl.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <utime.h>

using vornik::cipher::PrivateWorkFolder;

namespace {

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnvironmentVariable
{
public:
    // The old value is read in the initialiser list, before set() changes it. Only the pointer to
    // the name is kept, so the name must outlive the object, as a string literal does.
    ScopedEnvironmentVariable(const char* name, const std::optional<QByteArray>& value)
        : m_name(name),
          m_old(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt)
    {
        set(value);
    }
    ~ScopedEnvironmentVariable() { set(m_old); }

private:
    void set(const std::optional<QByteArray>& value)
    {
        if (value)
            qputenv(m_name, *value);
        else
            qunsetenv(m_name);
    }

    const char* m_name;
    // No value means the variable was not set before, which is kept apart from set but empty: the
    // destructor then unsets it.
    std::optional<QByteArray> m_old;
};

// Does not follow a link. Returns 0 when the path cannot be read, which matches no mode expected
// here.
mode_t permissionBits(const QString& path)
{
    struct stat status
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    // The mask keeps the set-user-ID, set-group-ID and sticky bits too, so a folder with mode
    // 02700 would not pass for 0700.
    return status.st_mode & 07777;
}

// A path that statfs cannot read, such as a /dev/shm that does not exist, counts as not in memory.
bool isMemoryFileSystem(const QString& path)
{
    struct statfs status
    {
    };
    return ::statfs(QFile::encodeName(path).constData(), &status) == 0 &&
           (status.f_type == 0x01021994 /* tmpfs */ || status.f_type == 0x858458f6 /* ramfs */);
}

// Whether someone else could take the lock on the file now.
bool lockIsFree(const QString& path)
{
    // A flock() lock belongs to the open file description. This fresh open gets its own, so it
    // collides even with a lock held by the same process.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    // LOCK_NB fails at once instead of waiting for the holder. A lock gained here goes with the
    // close below, so asking leaves nothing locked.
    const bool taken = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return taken;
}

// Everything still readable through a descriptor opened before the file went.
QByteArray readThrough(int fd)
{
    // pread() from offset 0 leaves the file position alone, so the same descriptor can be read
    // before and after the removal. The 45 bytes of plainText fit easily.
    QByteArray bytes(4096, Qt::Uninitialized);
    const ssize_t got = ::pread(fd, bytes.data(), size_t(bytes.size()), 0);
    return bytes.left(got < 0 ? 0 : got);
}

const QByteArray plainText = "the plain text that must not stay on the disk";

// Makes the leftovers of a run that was killed: a private folder with an
// unlocked lock file and a plain text in it.
QString makeLeftFolder(const QString& parent, const QString& name, bool withLock = true)
{
    const QString path = QDir(parent).filePath(name);
    // mkdir() obeys the umask, so the mode is set explicitly. The helper returns a value, which
    // rules out QVERIFY; qFatal ends the program instead.
    if (!QDir().mkdir(path) || ::chmod(QFile::encodeName(path).constData(), 0700) != 0)
        qFatal("cannot make %s", qPrintable(path));
    if (withLock)
        writeFile(QDir(path).filePath(PrivateWorkFolder::lockFileName()), {});
    writeFile(QDir(path).filePath(QStringLiteral("VRNKSource")), plainText);
    return path;
}

} // namespace

class TestPrivateWorkFolder : public QObject
{
    Q_OBJECT

private slots:
    void isPrivateLockedAndGoesWithEverythingInIt()
    {
        QTemporaryDir parent;
        QTemporaryDir outside;
        QVERIFY(parent.isValid() && outside.isValid());
        writeFile(outside.filePath(QStringLiteral("keep.txt")), "kept");

        // Declared outside the block so that the path can still be checked once the destructor has
        // run.
        QString path;
        {
            const PrivateWorkFolder folder(testShred(), {parent.path()});
            QVERIFY2(folder.isValid(), qPrintable(folder.errorString()));
            path = folder.path();
            QCOMPARE(QFileInfo(path).dir().canonicalPath(), QDir(parent.path()).canonicalPath());
            QCOMPARE(permissionBits(path), mode_t(0700));
            QCOMPARE(folder.filePath(QStringLiteral("VRNKSource")),
                     path + QStringLiteral("/VRNKSource"));
            QVERIFY(!lockIsFree(folder.filePath(PrivateWorkFolder::lockFileName())));

            writeFile(folder.filePath(QStringLiteral("VRNKSource")), "plain text");
            QVERIFY(QDir(path).mkdir(QStringLiteral("sub")));
            writeFile(folder.filePath(QStringLiteral("sub/inner")), "more");
            // Links are removed, never followed.
            QVERIFY(QFile::link(outside.path(), folder.filePath(QStringLiteral("dirLink"))));
            QVERIFY(QFile::link(outside.filePath(QStringLiteral("keep.txt")),
                                folder.filePath(QStringLiteral("fileLink"))));
            // A live folder is never taken for a stale one.
            QCOMPARE(PrivateWorkFolder::removeStaleFolders(testShred(), {parent.path()}),
                     QStringList());
            QVERIFY(QFileInfo::exists(folder.filePath(QStringLiteral("VRNKSource"))));
        }
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(entriesOf(parent.path()), QStringList());
        // Following dirLink or fileLink during the removal would have deleted or overwritten this
        // file.
        QCOMPARE(readFile(outside.filePath(QStringLiteral("keep.txt"))), QByteArray("kept"));
    }

    void defaultParents_data()
    {
        QTest::addColumn<std::optional<QByteArray>>("runtimeDir");
        QTest::addColumn<bool>("runtimeDirUsed");
        QTest::newRow("absolute") << std::optional<QByteArray>("/run/user/4242") << true;
        QTest::newRow("unset") << std::optional<QByteArray>() << false;
        QTest::newRow("empty") << std::optional<QByteArray>("") << false;
        QTest::newRow("relative") << std::optional<QByteArray>("relative/dir") << false;
    }

    // The order counts as well as the entries. With an absolute runtime folder and /dev/shm in
    // memory, the list is /run/user/4242, /dev/shm, then the temporary folder; with a relative one
    // the first entry is missing.
    void defaultParents()
    {
        QFETCH(std::optional<QByteArray>, runtimeDir);
        QFETCH(bool, runtimeDirUsed);
        QTemporaryDir tempDir;
        QVERIFY(tempDir.isValid());
        // On Unix QDir::tempPath() reads TMPDIR, which makes the last entry this test's own
        // folder.
        const ScopedEnvironmentVariable tmp("TMPDIR", QFile::encodeName(tempDir.path()));
        const ScopedEnvironmentVariable runtime("XDG_RUNTIME_DIR", runtimeDir);

        QStringList expected;
        if (runtimeDirUsed)
            expected << QFile::decodeName(*runtimeDir);
        if (isMemoryFileSystem(QStringLiteral("/dev/shm")))
            expected << QStringLiteral("/dev/shm");
        expected << QDir::tempPath();
        QCOMPARE(PrivateWorkFolder::defaultParents(), expected);
    }

    void goesToTheNextParentWhenOneFails()
    {
        QTemporaryDir parent;
        QVERIFY(parent.isValid());
        const PrivateWorkFolder folder(
            testShred(), {QStringLiteral("/nonexistent/vornik-runtime"), parent.path()});
        QVERIFY2(folder.isValid(), qPrintable(folder.errorString()));
        QCOMPARE(QFileInfo(folder.path()).dir().canonicalPath(),
                 QDir(parent.path()).canonicalPath());

        // With no usable parent the object is still built; isValid() is false and the error names
        // the parent tried.
        const PrivateWorkFolder nowhere(testShred(),
                                        {QStringLiteral("/nonexistent/vornik-runtime")});
        QVERIFY(!nowhere.isValid());
        QVERIFY(nowhere.errorString().contains(QStringLiteral("/nonexistent/vornik-runtime")));
    }

    // On a disk, the files are overwritten before they go: a descriptor held
    // across the removal no longer reads the text. SHRED does it; where it is
    // missing or fails, the folder does it itself.
    void overwritesItsFilesOnADisk_data()
    {
        QTest::addColumn<QString>("shredScript");
        QTest::newRow("SHRED") << QString();
        QTest::newRow("SHRED missing") << QStringLiteral("missing");
        QTest::newRow("SHRED fails") << QStringLiteral("#!/bin/sh\nexit 1\n");
    }

    // An open descriptor keeps the file's data reachable after its name is gone, so reading
    // through it afterwards shows whether the content was overwritten or merely unlinked.
    void overwritesItsFilesOnADisk()
    {
        QFETCH(QString, shredScript);
        QTemporaryDir parent(QDir::currentPath() + QStringLiteral("/work-folder-XXXXXX"));
        QVERIFY(parent.isValid());
        if (isMemoryFileSystem(parent.path()))
            QSKIP("the build folder is on a memory file system");
        QString shred = testShred();
        if (shredScript == QStringLiteral("missing")) {
            shred = parent.filePath(QStringLiteral("no-such-SHRED"));
        } else if (!shredScript.isEmpty()) {
            shred = parent.filePath(QStringLiteral("failing-SHRED"));
            QVERIFY(writeFile(shred, shredScript.toUtf8()));
            QVERIFY(QFile::setPermissions(shred, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        }

        int fd = -1;
        {
            const PrivateWorkFolder folder(shred, {parent.path()});
            QVERIFY2(folder.isValid(), qPrintable(folder.errorString()));
            QVERIFY(!folder.isInMemory());
            const QString file = folder.filePath(QStringLiteral("VRNKSource"));
            QVERIFY(writeFile(file, plainText));
            fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
            QVERIFY(fd >= 0);
            QCOMPARE(readThrough(fd), plainText);
        }
        const QByteArray left = readThrough(fd);
        ::close(fd);
        QVERIFY2(!left.contains("plain text"), left.constData());
        // Filtered because the failing script lies in the same parent.
        QCOMPARE(entriesOf(parent.path()).filter(QStringLiteral("vornik-")), QStringList());
    }

    void removesOnlyStaleFolders()
    {
        QTemporaryDir parent(QDir::currentPath() + QStringLiteral("/stale-XXXXXX"));
        QTemporaryDir other;
        QVERIFY(parent.isValid() && other.isValid());

        // The names that count as the application's here have six ASCII letters or digits after
        // vornik-, as Kill01 has.
        const QString killed = makeLeftFolder(parent.path(), QStringLiteral("vornik-Kill01"));
        const QString oldWithoutLock =
            makeLeftFolder(other.path(), QStringLiteral("vornik-Old001"), false);
        const struct utimbuf longAgo
        {
            std::time(nullptr) - 3600, std::time(nullptr) - 3600
        };
        // Set after the text was written, because creating a file in a folder renews its
        // modification time. An hour is old enough for a folder without a lock file to count as
        // abandoned.
        QCOMPARE(::utime(QFile::encodeName(oldWithoutLock).constData(), &longAgo), 0);
        // Being set up by another run: no lock file yet, made just now.
        const QString settingUp =
            makeLeftFolder(parent.path(), QStringLiteral("vornik-New001"), false);
        // Not the application's: another name, open to others, a link.
        const QString otherName = makeLeftFolder(parent.path(), QStringLiteral("vornik-notours"));
        // Each name misses the pattern in one way: an underscore, a non-ASCII letter, an added
        // part, five characters instead of six, a capital V.
        QStringList otherNames;
        for (const QString& name :
             {QStringLiteral("vornik-Ab_123"), QStringLiteral("vornik-Ab12\u00e94"),
              QStringLiteral("vornik-x.Ab12Cd34"), QStringLiteral("vornik-Ab12C"),
              QStringLiteral("Vornik-Ab12Cd")})
            otherNames << makeLeftFolder(parent.path(), name);
        const QString open = makeLeftFolder(parent.path(), QStringLiteral("vornik-Open01"));
        QCOMPARE(::chmod(QFile::encodeName(open).constData(), 0755), 0);
        QVERIFY(QFile::link(other.path(), parent.filePath(QStringLiteral("vornik-Link01"))));

        const int fd = ::open(
            QFile::encodeName(QDir(killed).filePath(QStringLiteral("VRNKSource"))).constData(),
            O_RDONLY | O_CLOEXEC);
        QVERIFY(fd >= 0);
        // Shares its parent with the killed run's folder, so the held lock has to tell the two
        // apart.
        const PrivateWorkFolder live(testShred(), {parent.path()});
        QVERIFY(live.isValid());

        QStringList removed =
            PrivateWorkFolder::removeStaleFolders(testShred(), {parent.path(), other.path()});
        QStringList expected{killed, oldWithoutLock};
        removed.sort();
        expected.sort();
        QCOMPARE(removed, expected);
        const QByteArray left = readThrough(fd);
        ::close(fd);
        if (!isMemoryFileSystem(parent.path()))
            QVERIFY(!left.contains("plain text"));

        for (const QString& kept :
             QStringList{settingUp, otherName, open, live.path()} + otherNames)
            QVERIFY2(QFileInfo(kept).isDir(), qPrintable(kept));
        // isDir() follows links, so the link needs a check of its own.
        QVERIFY(QFileInfo(parent.filePath(QStringLiteral("vornik-Link01"))).isSymLink());
        QCOMPARE(entriesOf(other.path()), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestPrivateWorkFolder)
#include "tst_PrivateWorkFolder.moc"
