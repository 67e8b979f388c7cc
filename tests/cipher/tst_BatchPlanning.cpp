// Planning a batch: the folder walk by the file system's bytes, the one
// decision of what a choice means, CRYPT's plan-only lines, and the job that
// does it all off the GUI thread.

#include "cipher/BatchPlan.h"
#include "cipher/CryptPlanCall.h"
#include "cipher/NativeFileNames.h"
#include "cipher/PlanJob.h"
#include "ToolRun.h"

#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <optional>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

using namespace vornik::cipher;

// Builds small trees on disk and checks the plan made of them at three levels: BatchPlan::select()
// alone, which walks the choice and settles direction, files and skips; PlanLine::parse() with
// CryptPlanCall, which put CRYPT's answers into such a plan; and PlanJob, which does both and
// reports by signals. Names are made and compared as bytes, since a QString cannot carry those
// that are not UTF-8. Every test gets a fresh folder from init(), and cleanup() empties it by
// descriptors. The metatypes declared first let directions and plan lines be columns of the
// data-driven tests.
Q_DECLARE_METATYPE(std::optional<vornik::cipher::CipherDirection>)
Q_DECLARE_METATYPE(vornik::cipher::CipherDirection)
Q_DECLARE_METATYPE(std::optional<vornik::cipher::PlanLine>)

namespace {

// Latin-1 "café.txt", not UTF-8, and the UTF-8 name it reads as in Qt.
const QByteArray latin1Name = "caf\xe9.txt";
// The bytes ef bf bd are U+FFFD, the character Qt puts in place of a byte it cannot decode. Both
// names therefore become the same QString, and code that went through QString would open this file
// instead of the Latin-1 one.
const QByteArray lookAlikeName = "caf\xef\xbf\xbd.txt";

// O_EXCL makes a name that is already there a failure, so a test cannot reuse a file by accident.
// The default content is one byte, which the checks of total sizes count on.
bool createFile(const QByteArray& path, const QByteArray& bytes = "a")
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    // close() stands first so that the descriptor is closed even after a short write.
    return ::close(fd) == 0 && written;
}

// Opens by bytes and hands the descriptor to QFile, which closes it. A file that is missing or
// unreadable gives the same empty result as an empty file, so compare with content that is not
// empty.
QByteArray contentOf(const QByteArray& path)
{
    QFile file;
    const int fd = ::open(path.constData(), O_RDONLY);
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return {};
    return file.readAll();
}

// A tree of folders with `perFolder` small files each, made by bytes.
bool makeTree(const QByteArray& root, int folders, int perFolder)
{
    for (int f = 0; f < folders; ++f) {
        const QByteArray folder = root + "/f" + QByteArray::number(f);
        if (::mkdir(folder.constData(), 0700) != 0)
            return false;
        for (int i = 0; i < perFolder; ++i) {
            if (!createFile(folder + "/file" + QByteArray::number(i), "x"))
                return false;
        }
    }
    return true;
}

// A stand-in for CRYPT that writes its process id and then hangs, as a
// plan-only call on a slow network share would.
QString hangingCrypt(const QTemporaryDir& dir)
{
    const QString tool = dir.filePath(QStringLiteral("CRYPT"));
    // exec puts sleep in the shell's own process, so the id written is that of the process that
    // hangs, and ending it leaves no child behind. The newline echo adds tells a reader that the
    // id is complete.
    const QByteArray script = "#!/bin/sh\necho $$ > '" +
                              QFile::encodeName(dir.filePath(QStringLiteral("pid"))) +
                              "'\nexec sleep 600\n";
    if (!writeFile(tool, script) ||
        !QFile::setPermissions(tool, QFileDevice::ReadOwner | QFileDevice::ExeOwner))
        return {};
    return tool;
}

// Runs the test build of CRYPT on paths given as bytes, as the window's batch
// call gives them: the password, then each path and a NUL on standard input.
int cryptOnPaths(const char* operation, const QByteArrayList& paths)
{
    // The length is given because a plain literal would end at the NUL, which here separates the
    // password from the first path.
    QByteArray input("pw\0", 3);
    for (const QByteArray& path : paths)
        input += path + '\0';
    QProcess crypt;
    crypt.setProcessEnvironment(shredOnlyEnvironment());
    crypt.start(testCrypt(), {"--password-from", "0", "--paths-from", "0", operation});
    if (!crypt.waitForStarted())
        return -1;
    crypt.write(input);
    // The end of input is what closes the list of paths; it has to come before the wait without a
    // time limit, or CRYPT could go on reading.
    crypt.closeWriteChannel();
    crypt.waitForFinished(-1);
    // A crash gives -1, like a failed start, so neither can pass for an exit status.
    return crypt.exitStatus() == QProcess::NormalExit ? crypt.exitCode() : -1;
}

// What work returns, done on a thread that permissions bind even when the
// tests run as root: capabilities are the thread's own, and the thread drops
// those that pass over a file's mode.
template <typename Work> auto withoutAccessOverrides(Work work)
{
    // Written by the thread and read after join(), so the two do not overlap. The type returned by
    // work needs a default constructor.
    decltype(work()) result;
    std::thread thread([&] {
        // Process id 0 means the calling thread. Version 3 of the interface spreads the
        // capabilities over two 32-bit words, hence the two elements of data.
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2]{};
        if (::syscall(SYS_capget, &header, data) == 0) {
            // The number divided by 32 picks the word and the remainder the bit: CAP_DAC_OVERRIDE
            // is 1 and CAP_DAC_READ_SEARCH is 2, so bits 1 and 2 of data[0] are cleared. Other
            // capabilities stay as they were.
            for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
                data[capability / 32].effective &= ~(1u << (capability % 32));
            // A failure here leaves the lambda before work runs, and result keeps its default
            // value.
            QCOMPARE(::syscall(SYS_capset, &header, data), 0L);
        }
        result = work();
    });
    thread.join();
    return result;
}

// Removes everything inside an open folder by descriptors, so that neither
// a name that is not UTF-8 nor a path longer than the system opens stays.
void removeInside(int folder)
{
    // closedir() also closes the descriptor given to fdopendir(), so a copy is listed and the
    // caller's folder stays open for the removals below.
    const int listing = ::dup(folder);
    DIR* const directory = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!directory)
        return;
    // The names are gathered first, because removing entries during readdir() may change what it
    // returns. It also closes the listing before going deeper, so each level of a chain of 260
    // folders holds one descriptor rather than two.
    QByteArrayList names;
    while (const dirent* entry = ::readdir(directory)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names << name;
    }
    ::closedir(directory);
    for (const QByteArray& name : std::as_const(names)) {
        struct stat status
        {
        };
        // Without AT_SYMLINK_NOFOLLOW a link to a folder would look like a folder, and the
        // contents of its target would be removed through it.
        if (::fstatat(folder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISDIR(status.st_mode)) {
            // Opened again if a test locked it; failing that, it stays.
            [[maybe_unused]] const int opened = ::fchmodat(folder, name.constData(), 0700, 0);
            const int inner = ::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY);
            if (inner >= 0) {
                // The folder has to be empty before AT_REMOVEDIR can take it away.
                removeInside(inner);
                ::close(inner);
            }
            ::unlinkat(folder, name.constData(), AT_REMOVEDIR);
        } else {
            ::unlinkat(folder, name.constData(), 0);
        }
    }
}

ToolPaths testTools()
{
    return ToolPaths::inDirectory(QStringLiteral(VORNIK_TEST_TOOLS_DIR));
}

} // namespace

// Qt Test runs each private slot as a test, except init(), cleanup() and those ending in _data,
// which fill the table for the slot of the same name. Helpers such as at() therefore belong in the
// plain private part.
class TestBatchPlanning : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void everyNameIsTakenAsItsBytes();
    void linksAndSpecialFilesAreSkippedAndCounted();
    void aChosenLinkIsFollowed();
    void unreadableFoldersAreCountedAndNamed();
    void foldersTooDeepOrTooLongToOpenAreCountedAndNamed();
    void theDecision_data();
    void theDecision();
    void aBatchThroughCryptTakesTheChosenBytes();
    void planLines_data();
    void planLines();
    void linesAreAppliedOnlyWhenTheyMatchThePlan();
    void cryptNamesTheDestinationsAndWhatIsThere();
    void aFileCryptWouldRefuseIsMarkedSo();
    void cancellingAPlanningLeavesNothingRunning();
    void cancellingTheWalkEndsIt();
    void aMissingCryptFailsThePlanning();
    void theEventLoopTurnsWhileALargeTreeIsPlanned();

private:
    QByteArray at(const QByteArray& name) const { return m_root + '/' + name; }

    std::unique_ptr<QTemporaryDir> m_dir;
    // The path of m_dir as the file system's bytes, set by init(); at() and cleanup() depend on
    // it.
    QByteArray m_root;
};

void TestBatchPlanning::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_root = QFile::encodeName(m_dir->path());
}

// Runs after every test, failed ones included. QTemporaryDir removes by QString paths, which
// cannot reach each name made here, so the folder is emptied first and reset() has just the bare
// folder left to remove.
void TestBatchPlanning::cleanup()
{
    if (m_dir) {
        const int root = ::open(m_root.constData(), O_RDONLY | O_DIRECTORY);
        QVERIFY(root >= 0);
        removeInside(root);
        ::close(root);
    }
    m_dir.reset();
}

void TestBatchPlanning::everyNameIsTakenAsItsBytes()
{
    QCOMPARE(::mkdir(at("f").constData(), 0700), 0);
    // The first name is five plain characters, a backslash among them, that look like an escaped
    // byte e9. Each file holds its own name as content, so the sizes differ from one another where
    // the lengths do.
    const QByteArrayList names{"a\\xe9",      "plain.txt",  latin1Name,
                               lookAlikeName, "two\nlines", "\x01"};
    for (const QByteArray& name : names)
        QVERIFY(createFile(at("f/" + name), name));

    const BatchPlan plan = BatchPlan::select({at("f")}, CipherDirection::Encrypt);
    // In the order of the bytes, each one exactly, none lost.
    QByteArrayList expected;
    // The Latin-1 name comes before its look-alike because they first differ at e9 against ef.
    for (const QByteArray& name :
         {QByteArray("\x01"), QByteArray("a\\xe9"), latin1Name, lookAlikeName,
          QByteArray("plain.txt"), QByteArray("two\nlines")})
        expected << at("f/" + name);
    QCOMPARE(plan.sourcePaths(), expected);
    // 5 + 9 + 8 + 10 + 9 + 1 = 42 bytes, in the order of names; a look-alike read twice in place
    // of the Latin-1 file would give 44.
    qint64 total = 0;
    for (const QByteArray& name : names)
        total += name.size();
    QCOMPARE(plan.totalBytes(), total);
    QCOMPARE(plan.skips().total(), 0);
    // Shown, the two look-alikes and the escape-like text stay apart.
    QSet<QString> shown;
    for (const PlannedFile& file : plan.files())
        shown.insert(file.shownSource());
    // The set drops duplicates, so equal sizes mean that no two files are shown alike.
    QCOMPARE(shown.size(), names.size());
    QVERIFY(shown.contains(m_dir->path() + QStringLiteral("/f/caf\\xe9.txt")));
}

void TestBatchPlanning::linksAndSpecialFilesAreSkippedAndCounted()
{
    for (const char* folder : {"top", "elsewhere"})
        QCOMPARE(::mkdir(at(folder).constData(), 0700), 0);
    QVERIFY(createFile(at("top/real.txt")));
    QVERIFY(createFile(at("elsewhere/outside.txt")));
    QCOMPARE(::symlink(at("top/real.txt").constData(), at("top/link-to-file").constData()), 0);
    QCOMPARE(::symlink(at("elsewhere").constData(), at("top/link-to-folder").constData()), 0);
    QCOMPARE(::symlink("gone", at("top/dangling").constData()), 0);
    QCOMPARE(::mkfifo(at("top/pipe").constData(), 0600), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketPath = at("top/socket");
    // Strictly less, to leave room for the NUL that qstrcpy() adds.
    QVERIFY(size_t(socketPath.size()) < sizeof(address.sun_path));
    qstrcpy(address.sun_path, socketPath.constData());
    // bind() is what makes the entry in the folder, and the entry outlives the descriptor closed
    // next.
    QCOMPARE(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    ::close(sock);
    QCOMPARE(::symlink("nowhere", at("chosen-dangling").constData()), 0);

    const BatchPlan plan = BatchPlan::select(
        {at("top"), at("missing"), at("chosen-dangling"), at("top/pipe")}, std::nullopt);
    QCOMPARE(plan.sourcePaths(), QByteArrayList{at("top/real.txt")});
    QCOMPARE(plan.direction(), CipherDirection::Encrypt);
    const BatchSkips& skips = plan.skips();
    // Links: three inside top and the dangling one chosen by name. Special files: the pipe and the
    // socket inside top, and the pipe again because it was also chosen. With the missing path that
    // makes 4 + 3 + 1 = 8, so a path met in both ways counts twice here.
    QCOMPARE(skips.symbolicLinks, 4);
    QCOMPARE(skips.specialFiles, 3);
    QCOMPARE(skips.missing, 1);
    QCOMPARE(skips.total(), 8);
    // What was chosen by name is named; what a folder held is counted.
    QCOMPARE(skips.named, (QList<SkippedPath>{{at("missing"), SkipReason::Missing},
                                              {at("chosen-dangling"), SkipReason::SymbolicLink},
                                              {at("top/pipe"), SkipReason::SpecialFile}}));
}

// The counterpart of the test above: a link found during the walk is skipped, while one that was
// itself chosen is followed if it leads somewhere.
void TestBatchPlanning::aChosenLinkIsFollowed()
{
    for (const char* folder : {"elsewhere", "elsewhere/inner"})
        QCOMPARE(::mkdir(at(folder).constData(), 0700), 0);
    QVERIFY(createFile(at("elsewhere/outside.txt")));
    QVERIFY(createFile(at("elsewhere/inner/deep.txt")));
    QCOMPARE(::symlink(at("elsewhere/outside.txt").constData(), at("named-link").constData()), 0);
    QCOMPARE(::symlink(at("elsewhere/inner").constData(), at("named-folder-link").constData()), 0);

    // The user named them: taken where they lead, under the names chosen.
    const BatchPlan plan =
        BatchPlan::select({at("named-link"), at("named-folder-link")}, std::nullopt);
    // Chosen paths keep the order of the choice. Sorted by bytes, named-folder-link would come
    // first, as f is before l.
    QCOMPARE(plan.sourcePaths(),
             (QByteArrayList{at("named-link"), at("named-folder-link/deep.txt")}));
    QCOMPARE(plan.skips().total(), 0);
}

void TestBatchPlanning::unreadableFoldersAreCountedAndNamed()
{
    for (const char* folder : {"top", "top/locked", "top/listable"})
        QCOMPARE(::mkdir(at(folder).constData(), 0700), 0);
    QVERIFY(createFile(at("top/a")));
    QVERIFY(createFile(at("top/locked/hidden")));
    QVERIFY(createFile(at("top/listable/unseen")));
    QVERIFY(createFile(at("top/z")));
    // The modes are taken away after the files are made, since nothing can be created in a locked
    // folder. removeInside() gives them back in cleanup().
    QCOMPARE(::chmod(at("top/locked").constData(), 0), 0);
    // Its names can be listed, but not looked at.
    QCOMPARE(::chmod(at("top/listable").constData(), 0400), 0);

    // The folder, and a file chosen inside the locked one.
    const BatchPlan plan = withoutAccessOverrides([this] {
        // Run as root without the wrapper, the walk would read both folders and find nothing to
        // skip.
        return BatchPlan::select({at("top"), at("top/locked/hidden")}, CipherDirection::Encrypt);
    });
    QCOMPARE(plan.sourcePaths(), (QByteArrayList{at("top/a"), at("top/z")}));
    // Three: the two folders met in the walk, and the chosen file top/locked/hidden, whose folder
    // cannot be searched. Whether that file exists cannot be told, so it counts as unreadable and
    // not as missing.
    QCOMPARE(plan.skips().unreadableFolders, 3);
    QCOMPARE(plan.skips().missing, 0);
    QCOMPARE(plan.skips().named,
             (QList<SkippedPath>{{at("top/listable"), SkipReason::UnreadableFolder},
                                 {at("top/locked"), SkipReason::UnreadableFolder},
                                 {at("top/locked/hidden"), SkipReason::UnreadableFolder}}));
}

void TestBatchPlanning::foldersTooDeepOrTooLongToOpenAreCountedAndNamed()
{
    // A chain of folders, each made inside the last by its descriptor, with a
    // file at the bottom; returns the path of the first folder too far down.
    const auto chain = [this](const QByteArray& top, const QByteArray& name, int depth,
                              qsizetype beyond) {
        QByteArray path = at(top);
        QByteArray first;
        int folder = ::open(m_root.constData(), O_RDONLY | O_DIRECTORY);
        QByteArray part = top;
        // Level 0 makes the top folder and each later level one called name. Working from the
        // parent's descriptor keeps the path handed to the system short, however long the whole
        // grows, and one folder is open at a time between steps. A failed step leaves folder
        // negative and ends the loop.
        for (int level = 0; level <= depth && folder >= 0; ++level) {
            ::mkdirat(folder, part.constData(), 0700);
            const int next = ::openat(folder, part.constData(), O_RDONLY | O_DIRECTORY);
            ::close(folder);
            folder = next;
            if (level > 0)
                path += '/' + part;
            // Linux opens paths of at most 4095 bytes, its limit of 4096 counting the closing NUL.
            // The first folder past either limit is kept, though the chain goes on below it.
            if (first.isEmpty() && (level > beyond || path.size() > 4095))
                first = path;
            part = name;
        }
        if (folder >= 0) {
            const int file = ::openat(folder, "bottom", O_WRONLY | O_CREAT, 0600);
            ::close(file);
            ::close(folder);
        }
        return first;
    };
    // Too deep but not too long: 260 levels of "/d" add 520 bytes. The first folder refused is the
    // 257th below the chosen one.
    const QByteArray tooDeep = chain("deep", "d", 260, 256);
    // Too long but not too deep: each level adds 201 bytes, so a top path of 30 bytes has 4050 at
    // level 20 and 4251 at level 21, which is the one refused. The 1000 keeps the depth test from
    // applying.
    const QByteArray tooLong = chain("long", QByteArray(200, 'n'), 25, 1000);
    QVERIFY(createFile(at("near")));

    const BatchPlan plan =
        BatchPlan::select({at("deep"), at("long"), at("near")}, CipherDirection::Encrypt);
    QCOMPARE(plan.sourcePaths(), QByteArrayList{at("near")});
    // Each chain counts once, at the folder where the walk stopped, and not again for the folders
    // below. Both reasons go into the same count; the named entries tell them apart.
    QCOMPARE(plan.skips().unreadableFolders, 2);
    QCOMPARE(plan.skips().named, (QList<SkippedPath>{{tooDeep, SkipReason::TooDeep},
                                                     {tooLong, SkipReason::NameTooLong}}));
}

void TestBatchPlanning::theDecision_data()
{
    QTest::addColumn<QByteArrayList>("chosen");
    QTest::addColumn<std::optional<CipherDirection>>("asked");
    QTest::addColumn<CipherDirection>("direction");
    QTest::addColumn<QByteArrayList>("files");
    // Counts every file left out for its name, whether met in a folder or chosen, while namedWrong
    // lists just the chosen ones. A mixed folder thus gives 1 here and an empty list there.
    QTest::addColumn<int>("wrongName");
    QTest::addColumn<QByteArrayList>("namedWrong"); // chosen by name and left out

    // Needs its full type: a value streamed into a row has to match the column's type exactly, so
    // std::nullopt would not do.
    const std::optional<CipherDirection> none;
    const auto encrypt = CipherDirection::Encrypt;
    const auto decrypt = CipherDirection::Decrypt;
    // The tree: plain/{.hidden, a, b}, sealed/{a.crypt, b/c.crypt}, mixed/{n, o.crypt}.
    QTest::newRow("one folder, nothing asked: encrypted")
        << QByteArrayList{"plain"} << none << encrypt
        << QByteArrayList{"plain/.hidden", "plain/a", "plain/b"} << 0 << QByteArrayList{};
    // The walk goes into sealed/b as well, and the direction comes from all the files found, not
    // from the folder's name.
    QTest::newRow("a folder of *.crypt files only: decrypted")
        << QByteArrayList{"sealed"} << none << decrypt
        << QByteArrayList{"sealed/a.crypt", "sealed/b/c.crypt"} << 0 << QByteArrayList{};
    // One file without the ending is enough to turn the whole batch to encrypting.
    QTest::newRow("a mixed folder: encrypted, the *.crypt left out")
        << QByteArrayList{"mixed"} << none << encrypt << QByteArrayList{"mixed/n"} << 1
        << QByteArrayList{};
    QTest::newRow("one file: a batch of one") << QByteArrayList{"plain/a"} << none << encrypt
                                              << QByteArrayList{"plain/a"} << 0 << QByteArrayList{};
    QTest::newRow("one *.crypt file: decrypted")
        << QByteArrayList{"sealed/a.crypt"} << none << decrypt << QByteArrayList{"sealed/a.crypt"}
        << 0 << QByteArrayList{};
    // The encrypted file is chosen first, yet the plain files decide. Since it was chosen by name,
    // it is also named among the skips.
    QTest::newRow("files and a folder, some encrypted: encrypted")
        << QByteArrayList{"sealed/a.crypt", "plain"} << none << encrypt
        << QByteArrayList{"plain/.hidden", "plain/a", "plain/b"} << 1
        << QByteArrayList{"sealed/a.crypt"};
    QTest::newRow("Decrypt asked of a mixed folder")
        << QByteArrayList{"mixed"} << std::optional(decrypt) << decrypt
        << QByteArrayList{"mixed/o.crypt"} << 1 << QByteArrayList{};
    // A direction that was asked for holds even when it leaves nothing to do; the names do not
    // override it.
    QTest::newRow("Decrypt asked of a plain file: nothing, and said why")
        << QByteArrayList{"plain/a"} << std::optional(decrypt) << decrypt << QByteArrayList{} << 1
        << QByteArrayList{"plain/a"};
    QTest::newRow("Encrypt asked of a *.crypt file")
        << QByteArrayList{"sealed/a.crypt"} << std::optional(encrypt) << encrypt << QByteArrayList{}
        << 1 << QByteArrayList{"sealed/a.crypt"};
    // The doubled slash, the leading dot and the slash after a file's name are cleaned away, so
    // both extra paths match files already found in plain: three files, not five.
    QTest::newRow("chosen twice, and spelt otherwise: once")
        << QByteArrayList{"plain", "plain//a", "./plain/b/"} << none << encrypt
        << QByteArrayList{"plain/.hidden", "plain/a", "plain/b"} << 0 << QByteArrayList{};
    QTest::newRow("nothing in it")
        << QByteArrayList{"empty"} << none << encrypt << QByteArrayList{} << 0 << QByteArrayList{};
}

void TestBatchPlanning::theDecision()
{
    QFETCH(QByteArrayList, chosen);
    QFETCH(std::optional<CipherDirection>, asked);
    QFETCH(CipherDirection, direction);
    QFETCH(QByteArrayList, files);
    QFETCH(int, wrongName);
    QFETCH(QByteArrayList, namedWrong);
    for (const char* folder : {"plain", "sealed", "sealed/b", "mixed", "empty"})
        QCOMPARE(::mkdir(at(folder).constData(), 0700), 0);
    for (const char* file : {"plain/.hidden", "plain/a", "plain/b", "sealed/a.crypt",
                             "sealed/b/c.crypt", "mixed/n", "mixed/o.crypt"})
        QVERIFY(createFile(at(file)));

    // Relative paths count from the current folder.
    const QString before = QDir::currentPath();
    // The paths in the table are relative, while the plan is expected to give absolute ones.
    QVERIFY(QDir::setCurrent(m_dir->path()));
    const BatchPlan plan = BatchPlan::select(chosen, asked);
    // Restored before the checks: a failing one returns from the test, and the process would be
    // left in a folder that cleanup() removes.
    QVERIFY(QDir::setCurrent(before));

    QCOMPARE(plan.direction(), direction);
    QByteArrayList expected;
    for (const QByteArray& file : std::as_const(files))
        expected << at(file);
    QCOMPARE(plan.sourcePaths(), expected);
    QCOMPARE(plan.skips().wrongName, wrongName);
    QList<SkippedPath> named;
    for (const QByteArray& file : std::as_const(namedWrong))
        named << SkippedPath{at(file), SkipReason::WrongName};
    QCOMPARE(plan.skips().named, named);
    // select() looks at the sources alone. What stands at the destinations stays unknown until
    // CRYPT is asked.
    for (const PlannedFile& file : plan.files())
        QCOMPARE(file.state, DestinationState::Unknown);
}

void TestBatchPlanning::aBatchThroughCryptTakesTheChosenBytes()
{
    QCOMPARE(::mkdir(at("f").constData(), 0700), 0);
    QVERIFY(createFile(at("f/" + latin1Name), "the Latin-1 file"));
    QVERIFY(createFile(at("f/" + lookAlikeName), "its look-alike"));
    QVERIFY(createFile(at("f/plain.txt"), "plain"));
    // Encrypting the Latin-1 file through a QString would aim at this very name, so its content,
    // checked at the end, shows whether that happened.
    QVERIFY(createFile(at("f/" + lookAlikeName + ".crypt"), "an encrypted look-alike, left out"));

    const BatchPlan plan = BatchPlan::select({at("f")}, std::nullopt);
    QCOMPARE(plan.sourcePaths(),
             (QByteArrayList{at("f/" + latin1Name), at("f/" + lookAlikeName), at("f/plain.txt")}));
    // Only the Latin-1 file and the plain one, by the plan's bytes.
    QCOMPARE(cryptOnPaths("-e", {plan.sourcePaths().at(0), plan.sourcePaths().at(2)}), 0);
    // The original has to go, so that the content read below can come only from the decrypted
    // copy.
    QCOMPARE(::unlink(at("f/" + latin1Name).constData()), 0);
    QCOMPARE(cryptOnPaths("-d", {at("f/" + latin1Name + ".crypt")}), 0);

    // The file encrypted is the one chosen; its look-alikes are untouched.
    QCOMPARE(contentOf(at("f/" + latin1Name)), QByteArray("the Latin-1 file"));
    QCOMPARE(contentOf(at("f/" + lookAlikeName)), QByteArray("its look-alike"));
    QCOMPARE(contentOf(at("f/" + lookAlikeName + ".crypt")),
             QByteArray("an encrypted look-alike, left out"));
    // A missing file also reads as empty, so this covers both that it exists and that something is
    // in it.
    QVERIFY(!contentOf(at("f/plain.txt.crypt")).isEmpty());
}

// A plan line holds place, source, destination and state; a failed line holds place, status, name
// and an optional reason. Fields are parted by single spaces, and a line that breaks a rule gives
// no value at all instead of a partial one.
void TestBatchPlanning::planLines_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<std::optional<PlanLine>>("parsed");
    const std::optional<PlanLine> none;
    QTest::newRow("absent") << QByteArray("plan 1 /a/b /a/b.crypt absent")
                            << std::optional(PlanLine{
                                   1, "/a/b", "/a/b.crypt", DestinationState::Absent, 0, {}});
    // The space inside the name is written \x20, as a raw one would end the field. Parsed, \xe9
    // and \x20 are one byte each.
    QTest::newRow("exists, escaped names")
        << QByteArray("plan 12 /a/caf\\xe9\\x20x /a/caf\\xe9\\x20x.crypt exists")
        << std::optional(
               PlanLine{12, "/a/caf\xe9 x", "/a/caf\xe9 x.crypt", DestinationState::Exists, 0, {}});
    // The doubled backslash of the text is one backslash in the parsed name; the literal here
    // doubles each of them once more.
    QTest::newRow("blocked, a backslash")
        << QByteArray("plan 2 /a\\\\b.crypt /a\\\\b blocked")
        << std::optional(PlanLine{2, "/a\\b.crypt", "/a\\b", DestinationState::Blocked, 0, {}});
    // The status stands before the name, and all that follows the name is the reason, spaces
    // included. There is no destination, and the state is Refused.
    QTest::newRow("failed")
        << QByteArray("failed 3 2 /a/x name does not end in .crypt")
        << std::optional(PlanLine{
               3, "/a/x", {}, DestinationState::Refused, 2, "name does not end in .crypt"});
    QTest::newRow("failed without a reason")
        << QByteArray("failed 3 5 /a/x")
        << std::optional(PlanLine{3, "/a/x", {}, DestinationState::Refused, 5, {}});
    QTest::newRow("an unknown state") << QByteArray("plan 1 /a /a.crypt maybe") << none;
    QTest::newRow("a field too many") << QByteArray("plan 1 /a /a.crypt absent x") << none;
    QTest::newRow("no destination") << QByteArray("plan 1 /a absent") << none;
    // Two spaces in a row enclose an empty source name.
    QTest::newRow("empty name") << QByteArray("plan 1  /a.crypt absent") << none;
    // A backslash followed by a space or a dot is no escape the parser accepts.
    QTest::newRow("a lone backslash in a name")
        << QByteArray("plan 1 /a\\ /a\\.crypt absent") << none;
    QTest::newRow("a raw byte CRYPT would escape")
        << QByteArray("plan 1 /caf\xe9 /caf\xe9.crypt absent") << none;
    // Places count from 1, in the order of the plan's files.
    QTest::newRow("place 0") << QByteArray("plan 0 /a /a.crypt absent") << none;
    // A failure needs a status other than 0.
    QTest::newRow("status 0") << QByteArray("failed 1 0 /a why") << none;
    QTest::newRow("a batch line") << QByteArray("batch 1 10") << none;
    QTest::newRow("empty") << QByteArray() << none;
}

void TestBatchPlanning::planLines()
{
    QFETCH(QByteArray, text);
    QFETCH(std::optional<PlanLine>, parsed);
    QCOMPARE(PlanLine::parse(text), parsed);
}

void TestBatchPlanning::linesAreAppliedOnlyWhenTheyMatchThePlan()
{
    QCOMPARE(::mkdir(at("d").constData(), 0700), 0);
    for (const char* file : {"d/a", "d/b"})
        QVERIFY(createFile(at(file)));
    const BatchPlan plan = BatchPlan::select({at("d")}, CipherDirection::Encrypt);
    const PlanLine a{1, at("d/a"), at("d/a.crypt"), DestinationState::Exists, 0, {}};
    const PlanLine b{2, at("d/b"), {}, DestinationState::Refused, 5, "unreadable"};

    BatchPlan applied = plan;
    QVERIFY(CryptPlanCall::apply({b, a}, applied));
    QCOMPARE(applied.files().at(0).destination, at("d/a.crypt"));
    QCOMPARE(applied.existingDestinations(), QStringList{QFile::decodeName(at("d/a.crypt"))});
    QCOMPARE(applied.refusedFiles().size(), 1);
    QCOMPARE(applied.refusedFiles().at(0).refusal, QStringLiteral("unreadable"));
    // Drops d/a, whose destination exists, and keeps d/b although it is refused. The total falls
    // from two bytes to one, and the file left out is counted among the skips.
    const BatchPlan rest = applied.withoutExistingDestinations();
    QCOMPARE(rest.sourcePaths(), QByteArrayList{at("d/b")});
    QCOMPARE(rest.skips().existingDestinations, 1);
    QCOMPARE(rest.totalBytes(), 1);

    // A line missing, twice, or naming another file: nothing is believed.
    PlanLine other = b;
    other.name = at("d/c");
    // In turn: place 2 is missing; the number of lines is right but place 1 comes twice; place 2
    // names d/c where the plan has d/b; and one line too many.
    for (const QList<PlanLine>& lines : {QList<PlanLine>{a}, QList<PlanLine>{a, a},
                                         QList<PlanLine>{a, other}, QList<PlanLine>{a, b, b}}) {
        BatchPlan untouched = plan;
        QVERIFY(!CryptPlanCall::apply(lines, untouched));
        // A rejected set must leave the plan as it was, with no line applied before the fault was
        // found.
        QCOMPARE(untouched.files(), plan.files());
    }
}

void TestBatchPlanning::cryptNamesTheDestinationsAndWhatIsThere()
{
    QCOMPARE(::mkdir(at("d").constData(), 0700), 0);
    for (const QByteArray& file : {QByteArray("a"), QByteArray("b"), QByteArray("b.crypt"),
                                   QByteArray("c"), QByteArray("e"), latin1Name})
        QVERIFY(createFile(at("d/" + file)));
    // A link that leads nowhere still occupies the name, so it counts as existing. A folder at the
    // destination cannot be replaced by a file, hence Blocked for d/e.
    QCOMPARE(::symlink("nowhere", at("d/c.crypt").constData()), 0);
    QCOMPARE(::mkdir(at("d/e.crypt").constData(), 0700), 0);

    PlanJob job(testTools());
    QSignalSpy finished(&job, &PlanJob::finished);
    QSignalSpy failed(&job, &PlanJob::failed);
    // The folder alone, no direction asked, as `vornik FOLDER` gives it.
    job.start({at("d")});
    QVERIFY(finished.wait());
    QVERIFY2(failed.isEmpty(), failed.isEmpty() ? "" : qPrintable(failed.at(0).at(0).toString()));
    const BatchPlan plan = finished.at(0).at(0).value<BatchPlan>();
    QCOMPARE(plan.direction(), CipherDirection::Encrypt);
    QCOMPARE(plan.sourcePaths(),
             (QByteArrayList{at("d/a"), at("d/b"), at("d/c"), at("d/" + latin1Name), at("d/e")}));
    // Just d/b.crypt: c.crypt is a link and e.crypt an empty folder, so neither is a file with the
    // wrong name.
    QCOMPARE(plan.skips().wrongName, 1);
    QList<DestinationState> states;
    for (const PlannedFile& file : plan.files()) {
        QCOMPARE(file.destination, file.source + ".crypt");
        states << file.state;
    }
    QCOMPARE(states, (QList<DestinationState>{DestinationState::Absent, DestinationState::Exists,
                                              DestinationState::Exists, DestinationState::Absent,
                                              DestinationState::Blocked}));
    // The blocked d/e.crypt is not in this list, which holds what could be replaced.
    QCOMPARE(plan.existingDestinations(),
             (QStringList{QFile::decodeName(at("d/b.crypt")), QFile::decodeName(at("d/c.crypt"))}));
    // Nothing was written.
    struct stat written
    {
    };
    // lstat() does not follow links, so any entry at all under this name would make the check
    // fail.
    QVERIFY(::lstat(at("d/a.crypt").constData(), &written) != 0);
    QVERIFY(::lstat(at("d/" + latin1Name + ".crypt").constData(), &written) != 0);

    // Back: the *.crypt files, each to its name less .crypt.
    job.start({at("d/b.crypt")});
    QVERIFY(finished.wait());
    // The same job is used again and the spy keeps the first result, so the second is at index 1.
    const BatchPlan back = finished.at(1).at(0).value<BatchPlan>();
    QCOMPARE(back.direction(), CipherDirection::Decrypt);
    QCOMPARE(back.files().size(), 1);
    QCOMPARE(back.files().at(0).destination, at("d/b"));
    QCOMPARE(back.files().at(0).state, DestinationState::Exists);
}

void TestBatchPlanning::aFileCryptWouldRefuseIsMarkedSo()
{
    QCOMPARE(::mkdir(at("d").constData(), 0700), 0);
    for (const char* file : {"d/a", "d/gone", "d/z"})
        QVERIFY(createFile(at(file)));
    BatchPlan plan = BatchPlan::select({at("d")}, CipherDirection::Encrypt);
    // Gone between the walk and CRYPT's look.
    QCOMPARE(::unlink(at("d/gone").constData()), 0);

    // Blocks until CRYPT has answered and writes the answers into plan itself; no PlanJob or event
    // loop takes part.
    const CryptPlanCall::Result result = CryptPlanCall::run(plan, testTools());
    // One refused file does not spoil the planning: the call counts as planned and the refusal is
    // kept with its file.
    QCOMPARE(result.ending, CryptPlanCall::Ending::Planned);
    const QList<PlannedFile> refused = plan.refusedFiles();
    QCOMPARE(refused.size(), 1);
    QCOMPARE(refused.at(0).source, at("d/gone"));
    QCOMPARE(refused.at(0).refusalStatus, 5);
    QVERIFY2(refused.at(0).refusal.contains(QStringLiteral("No such file")),
             qPrintable(refused.at(0).refusal));
    // A refused file keeps its place in the plan, so d/z is still at index 2.
    QCOMPARE(plan.files().at(2).state, DestinationState::Absent);
    QVERIFY(plan.existingDestinations().isEmpty());
}

void TestBatchPlanning::cancellingAPlanningLeavesNothingRunning()
{
    QTemporaryDir toolDir;
    const QString tool = hangingCrypt(toolDir);
    QVERIFY(!tool.isEmpty());
    QVERIFY(createFile(at("a")));

    PlanJob job(ToolPaths{tool, testShred()});
    QSignalSpy finished(&job, &PlanJob::finished);
    QSignalSpy failed(&job, &PlanJob::failed);
    QSignalSpy cancelled(&job, &PlanJob::cancelled);
    job.start({at("a")});
    QVERIFY(job.isRunning());
    const QString pidFile = toolDir.filePath(QStringLiteral("pid"));
    // Waits for the newline as well, since the file exists before the whole id is in it. From here
    // on CRYPT is known to be running, so the cancellation meets a live call.
    QTRY_VERIFY(readFile(pidFile).endsWith('\n'));
    const pid_t pid = readFile(pidFile).trimmed().toInt();
    // Signal 0 is not delivered; it asks whether the process exists.
    QVERIFY(pid > 0 && ::kill(pid, 0) == 0);

    job.cancel();
    // wait() sees only what is emitted after it begins, so cancel() has to return first and the
    // signal come through the event loop. An ended process that nobody has waited for would still
    // answer the check below.
    QVERIFY(cancelled.wait());
    QVERIFY(!job.isRunning());
    // The call is gone, reaped: no process of that id is left.
    QVERIFY(::kill(pid, 0) != 0 && errno == ESRCH);
    QVERIFY(finished.isEmpty() && failed.isEmpty());
    QCOMPARE(cancelled.size(), 1);
}

void TestBatchPlanning::cancellingTheWalkEndsIt()
{
    // 4,000 files, so that the walk has work left when it is cancelled straight after the start.
    QVERIFY(makeTree(m_root, 40, 100));
    PlanJob job(testTools());
    QSignalSpy finished(&job, &PlanJob::finished);
    QSignalSpy failed(&job, &PlanJob::failed);
    QSignalSpy cancelled(&job, &PlanJob::cancelled);
    job.start({m_root});
    job.cancel();
    QVERIFY(cancelled.wait());
    QVERIFY(finished.isEmpty() && failed.isEmpty());

    // The job plans again once the last has ended; going away mid-way waits
    // for its thread.
    job.start({m_root});
    // The test ends here with the job still running. Its destructor runs before cleanup(), so the
    // thread has stopped by the time the tree is removed.
    QVERIFY(job.isRunning());
}

void TestBatchPlanning::aMissingCryptFailsThePlanning()
{
    QVERIFY(createFile(at("a")));
    // The folder "no" is not made, so the program cannot be found. The start itself reports
    // nothing; the failure comes as a signal whose text holds the full path.
    const QString missing = m_dir->path() + QStringLiteral("/no/CRYPT");
    PlanJob job(ToolPaths{missing, testShred()});
    QSignalSpy failed(&job, &PlanJob::failed);
    job.start({at("a")});
    QVERIFY(failed.wait());
    QCOMPARE(failed.at(0).at(0).toString(),
             "the cipher program could not be started: " + missing + " is missing");
}

void TestBatchPlanning::theEventLoopTurnsWhileALargeTreeIsPlanned()
{
    QVERIFY(makeTree(m_root, 20, 500));
    PlanJob job(testTools());
    int turns = 0;
    int progressBefore = 0;
    std::optional<BatchPlan> plan;
    QTimer turn;
    // With an interval of 0 the timer fires each time the loop comes round, so turns measures how
    // free the thread is. A job that blocked it would leave the number near zero.
    turn.setInterval(0);
    connect(&turn, &QTimer::timeout, this, [&] { ++turns; });
    // Counts progress only while no plan has arrived, so signals held back until the end would not
    // pass.
    connect(&job, &PlanJob::progressed, this, [&](int) { progressBefore += plan ? 0 : 1; });
    connect(&job, &PlanJob::finished, this, [&](const BatchPlan& planned) {
        plan = planned;
        turn.stop();
    });
    QSignalSpy failed(&job, &PlanJob::failed);
    turn.start();
    job.start({m_root}, CipherDirection::Encrypt);
    // Stops on a failure too, so the next line can show the reason instead of running into the
    // time limit.
    QTRY_VERIFY_WITH_TIMEOUT(plan || !failed.isEmpty(), 60000);
    QVERIFY2(failed.isEmpty(), failed.isEmpty() ? "" : qPrintable(failed.at(0).at(0).toString()));
    // The walk of 10,000 files and CRYPT's calls went on while the loop kept
    // going round: timers fired and the job's own signals came through it.
    QVERIFY2(turns > 100, qPrintable(QString::number(turns)));
    QVERIFY(progressBefore > 0);
    // Asked of CRYPT in several parts, put together in the walk's order.
    QCOMPARE(plan->size(), 10000);
    QByteArrayList sources = plan->sourcePaths();
    // Sorting whole paths agrees with the walk folder by folder: f1/file0 comes before f10/file0
    // because a slash (2f) is less than the digit 0 (30). Parts joined in the wrong order would
    // show here.
    QVERIFY(std::is_sorted(sources.cbegin(), sources.cend()));
    for (const PlannedFile& file : plan->files()) {
        QCOMPARE(file.destination, file.source + ".crypt");
        QCOMPARE(file.state, DestinationState::Absent);
    }
}

QTEST_GUILESS_MAIN(TestBatchPlanning)
#include "tst_BatchPlanning.moc"
