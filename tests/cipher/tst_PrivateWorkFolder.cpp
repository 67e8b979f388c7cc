#include "cipher/PrivateWorkFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

using vornik::cipher::PrivateWorkFolder;

namespace {

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnvironmentVariable
{
public:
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
    std::optional<QByteArray> m_old;
};

mode_t permissionBits(const QString& path)
{
    struct stat status
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    return status.st_mode & 07777;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

class TestPrivateWorkFolder : public QObject
{
    Q_OBJECT

private slots:
    void isPrivateAndGoesWithEverythingInIt()
    {
        QTemporaryDir runtimeDir;
        QTemporaryDir outside;
        QVERIFY(runtimeDir.isValid() && outside.isValid());
        writeFile(outside.filePath(QStringLiteral("keep.txt")), "kept");
        const ScopedEnvironmentVariable runtime("XDG_RUNTIME_DIR",
                                                QFile::encodeName(runtimeDir.path()));

        QString path;
        {
            const PrivateWorkFolder folder;
            QVERIFY2(folder.isValid(), qPrintable(folder.errorString()));
            path = folder.path();
            QCOMPARE(QFileInfo(path).dir().canonicalPath(),
                     QDir(runtimeDir.path()).canonicalPath());
            QCOMPARE(permissionBits(path), mode_t(0700));
            QCOMPARE(folder.filePath(QStringLiteral("VRNKSource")),
                     path + QStringLiteral("/VRNKSource"));

            writeFile(folder.filePath(QStringLiteral("VRNKSource")), "plain text");
            QVERIFY(QDir(path).mkdir(QStringLiteral("sub")));
            writeFile(folder.filePath(QStringLiteral("sub/inner")), "more");
            // Links are removed, never followed.
            QVERIFY(QFile::link(outside.path(), folder.filePath(QStringLiteral("dirLink"))));
            QVERIFY(QFile::link(outside.filePath(QStringLiteral("keep.txt")),
                                folder.filePath(QStringLiteral("fileLink"))));
        }
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(QDir(runtimeDir.path())
                    .isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
        QFile kept(outside.filePath(QStringLiteral("keep.txt")));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("kept"));
    }

    void usesTheTemporaryFolderWithoutAUsableRuntimeFolder_data()
    {
        QTest::addColumn<std::optional<QByteArray>>("runtimeDir");
        QTest::newRow("unset") << std::optional<QByteArray>();
        QTest::newRow("empty") << std::optional<QByteArray>("");
        QTest::newRow("relative") << std::optional<QByteArray>("relative/dir");
        QTest::newRow("missing") << std::optional<QByteArray>("/nonexistent/vornik-runtime");
    }

    void usesTheTemporaryFolderWithoutAUsableRuntimeFolder()
    {
        QFETCH(std::optional<QByteArray>, runtimeDir);
        QTemporaryDir tempDir;
        QVERIFY(tempDir.isValid());
        const ScopedEnvironmentVariable tmp("TMPDIR", QFile::encodeName(tempDir.path()));
        const ScopedEnvironmentVariable runtime("XDG_RUNTIME_DIR", runtimeDir);

        {
            const PrivateWorkFolder folder;
            QVERIFY2(folder.isValid(), qPrintable(folder.errorString()));
            QCOMPARE(QFileInfo(folder.path()).dir().canonicalPath(),
                     QDir(tempDir.path()).canonicalPath());
            QCOMPARE(permissionBits(folder.path()), mode_t(0700));
        }
        QVERIFY(
            QDir(tempDir.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    }
};

QTEST_GUILESS_MAIN(TestPrivateWorkFolder)
#include "tst_PrivateWorkFolder.moc"
