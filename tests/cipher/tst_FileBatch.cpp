// A batch of files: which files a choice of files and folders yields, and
// the destinations already there.

#include "cipher/BatchPlan.h"
#include "cipher/ToolPaths.h"
#include "ToolRun.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace vornik::cipher;

// Builds small trees of files, links and a pipe on disk, runs BatchPlan::of on chosen paths, and
// compares the sources, the byte total and the skip counts with literal expectations. The tests
// reach their files through path() and write(), which work under m_dir. init() makes that folder
// before each test or data row and cleanup() removes it, so a row starts from an empty tree. The
// declaration lets CipherDirection be the type of a data column.
Q_DECLARE_METATYPE(vornik::cipher::CipherDirection)

class TestFileBatch : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void aFolderYieldsEveryRegularFileInside_data();
    void aFolderYieldsEveryRegularFileInside();
    void linksAndSpecialFilesAreSkippedAndCounted();
    void aChosenFileIsTakenWhereItsLinkLeads();
    void existingDestinationsAreCountedAndCanBeLeftOut();

private:
    QString path(const QString& name) const { return m_dir->filePath(name); }
    void write(const QString& name, qsizetype size = 10);

    // Held by pointer because init() needs a new folder each time; destroying the QTemporaryDir
    // deletes the folder with its content.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestFileBatch::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestFileBatch::cleanup()
{
    m_dir.reset();
}

// Makes the parent folders first, so a test can name "top/b/c/deep.bin" at once. A QVERIFY that
// fails here records the failure but returns only from this helper, and the calling test goes on.
void TestFileBatch::write(const QString& name, qsizetype size)
{
    const QString file = path(name);
    QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
    QVERIFY(writeFile(file, patternBytes(size)));
}

void TestFileBatch::aFolderYieldsEveryRegularFileInside_data()
{
    QTest::addColumn<CipherDirection>("direction");
    QTest::addColumn<QStringList>("files");
    // How many of the seven files written are left out for their name: encrypting leaves out the
    // two ending in .crypt, decrypting the other five. The match heeds case, so d.CRYPT counts as
    // a plain file.
    QTest::addColumn<int>("wrongName");
    // Each folder's entries by name, sub-folders walked where they come.
    QTest::newRow("encrypt") << CipherDirection::Encrypt
                             << QStringList{"top/.hidden", "top/a.txt", "top/b/c/deep.bin",
                                            "top/b/d.CRYPT", "top/z"}
                             << 2;
    QTest::newRow("decrypt") << CipherDirection::Decrypt
                             << QStringList{"top/b/old.crypt", "top/e.txt.crypt"} << 5;
}

void TestFileBatch::aFolderYieldsEveryRegularFileInside()
{
    QFETCH(CipherDirection, direction);
    QFETCH(QStringList, files);
    QFETCH(int, wrongName);
    for (const char* name : {"top/a.txt", "top/.hidden", "top/z", "top/b/c/deep.bin",
                             "top/b/d.CRYPT", "top/b/old.crypt", "top/e.txt.crypt"})
        write(QString::fromLatin1(name), 100);
    // An empty folder must add neither a source nor a skip.
    QVERIFY(QDir().mkpath(path("top/empty")));

    // The folder chosen, and one of its files once more by name.
    const BatchPlan plan = BatchPlan::of(direction, {path("top"), path(files.first())});
    QStringList expected;
    for (const QString& file : files)
        expected << path(file);
    // The file named a second time appears once and is not counted as skipped: encrypting gives 5
    // sources and 500 bytes, not 6 and 600.
    QCOMPARE(plan.sources(), expected);
    QCOMPARE(plan.totalBytes(), 100 * files.size());
    QCOMPARE(plan.skips().wrongName, wrongName);
    QCOMPARE(plan.skips().total(), wrongName);
    QCOMPARE(plan.chosen(), (QStringList{path("top"), path(files.first())}));
}

void TestFileBatch::linksAndSpecialFilesAreSkippedAndCounted()
{
    write("top/real.txt");
    write("elsewhere/outside.txt");
    QVERIFY(QFile::link(path("top/real.txt"), path("top/link-to-file")));
    QVERIFY(QFile::link(path("elsewhere"), path("top/link-to-folder")));
    QVERIFY(QFile::link(path("top/gone"), path("top/dangling")));
    QCOMPARE(::mkfifo(QFile::encodeName(path("top/pipe")).constData(), 0600), 0);

    const BatchPlan plan = BatchPlan::of(CipherDirection::Encrypt, {path("top"), path("missing")});
    QCOMPARE(plan.sources(), QStringList{path("top/real.txt")});
    // A link to a file, one to a folder and a dangling one each count once. The folder behind its
    // link is not walked, or outside.txt would be among the sources.
    QCOMPARE(plan.skips().symbolicLinks, 3);
    QCOMPARE(plan.skips().specialFiles, 1);
    QCOMPARE(plan.skips().missing, 1);
}

void TestFileBatch::aChosenFileIsTakenWhereItsLinkLeads()
{
    write("elsewhere/outside.txt");
    write("elsewhere/inner/deep.txt");
    QVERIFY(QFile::link(path("elsewhere/outside.txt"), path("named-link")));
    QVERIFY(QFile::link(path("elsewhere/inner"), path("named-folder-link")));

    const BatchPlan plan =
        BatchPlan::of(CipherDirection::Encrypt, {path("named-link"), path("named-folder-link")});
    // Links are followed when chosen themselves, unlike links met inside a folder. The sources
    // keep the path through the link instead of the resolved one.
    QCOMPARE(plan.sources(), (QStringList{path("named-link"), path("named-folder-link/deep.txt")}));
    QCOMPARE(plan.skips().total(), 0);
}

void TestFileBatch::existingDestinationsAreCountedAndCanBeLeftOut()
{
    for (const char* name : {"d/one", "d/two", "d/three", "d/two.crypt"})
        write(QString::fromLatin1(name), 7);
    // A link where a result would go counts as existing: CRYPT replaces it.
    QVERIFY(QFile::link(path("nowhere"), path("d/three.crypt")));

    const BatchPlan plan = BatchPlan::of(CipherDirection::Encrypt, {path("d")});
    QCOMPARE(plan.size(), 3);
    QCOMPARE(plan.existingDestinations(),
             (QStringList{path("d/three.crypt"), path("d/two.crypt")}));

    const BatchPlan rest = plan.withoutExistingDestinations();
    QCOMPARE(rest.sources(), QStringList{path("d/one")});
    // Of three sources of 7 bytes only d/one stays, so the total falls from 21 to 7. The two
    // removed become skips, added to those the first plan had counted.
    QCOMPARE(rest.totalBytes(), 7);
    QCOMPARE(rest.skips().existingDestinations, 2);
    QCOMPARE(rest.skips().wrongName, plan.skips().wrongName);
    QVERIFY(rest.existingDestinations().isEmpty());
}

QTEST_GUILESS_MAIN(TestFileBatch)
#include "tst_FileBatch.moc"
