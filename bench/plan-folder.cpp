// Encrypt Folder…'s planning on a large tree: from the folder's choice to
// the moment CRYPT could start (PlanJob: the walk, the sizes, CRYPT's
// plan-only call for the destinations), against `find DIR -type f -printf
// '%s\n'` over the same tree, and the longest the event loop went without a
// turn meanwhile. Prints Markdown; the targets as PASS/FAIL. Run on demand:
//
//   bench/plan-folder [--files 50000] [--per-folder 500] [--rounds 7]
//                     [--workdir /dev/shm] [--crypt PATH]
//
// Exit status 0 when both targets pass, 1 when one fails, 2 on a usage or
// setup error.

#include "cipher/BatchPlan.h"
#include "cipher/PlanJob.h"
#include "cipher/ToolPaths.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace vornik::cipher;

namespace {

constexpr double planTarget = 2.0;       // × find
constexpr double freezeTargetMs = 100.0; // longest gap of the event loop
constexpr int tickMilliseconds = 10;

struct Figures
{
    std::vector<double> values;

    void add(double value) { values.push_back(value); }
    double median() const
    {
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        const size_t n = sorted.size();
        return n == 0 ? 0 : n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }
    double min() const { return *std::min_element(values.begin(), values.end()); }
    double max() const { return *std::max_element(values.begin(), values.end()); }
};

bool makeTree(const QByteArray& root, int files, int perFolder)
{
    const QByteArray content(64, 'x');
    for (int made = 0, folder = 0; made < files; ++folder) {
        // Two levels, as real trees have: ten folders of folders.
        const QByteArray outer = root + "/d" + QByteArray::number(folder % 10);
        ::mkdir(outer.constData(), 0700);
        const QByteArray inner = outer + "/e" + QByteArray::number(folder);
        if (::mkdir(inner.constData(), 0700) != 0)
            return false;
        for (int i = 0; i < perFolder && made < files; ++i, ++made) {
            const QByteArray name = inner + "/file-" + QByteArray::number(i) + ".txt";
            const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
            if (fd < 0 || ::write(fd, content.constData(), size_t(1 + i % 64)) < 0 ||
                ::close(fd) != 0)
                return false;
        }
    }
    return true;
}

// Seconds of `find DIR -type f -printf '%s\n'`, its output read and dropped.
double timeFind(const QString& root)
{
    QProcess find;
    find.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    find.start(QStringLiteral("/usr/bin/find"),
               {root, QStringLiteral("-type"), QStringLiteral("f"), QStringLiteral("-printf"),
                QStringLiteral("%s\n")});
    find.waitForFinished(-1);
    return double(clock.nsecsElapsed()) / 1e9;
}

struct PlanRound
{
    double seconds = 0;
    double longestGapMs = 0;
    qsizetype files = 0;
    QString failure;
};

// The planning as the window starts it, timed on the event loop that starts
// it, with a 10 ms timer that says how long the loop went without a turn.
PlanRound timePlan(const ToolPaths& tools, const QByteArray& root)
{
    PlanRound round;
    PlanJob job(tools);
    QEventLoop loop;
    QElapsedTimer clock;
    QElapsedTimer sinceTick;
    QTimer tick;
    tick.setInterval(tickMilliseconds);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        round.longestGapMs = std::max(round.longestGapMs, double(sinceTick.nsecsElapsed()) / 1e6);
        sinceTick.restart();
    });
    QObject::connect(&job, &PlanJob::finished, &loop, [&](const BatchPlan& plan) {
        round.seconds = double(clock.nsecsElapsed()) / 1e9;
        round.files = plan.size();
        loop.quit();
    });
    QObject::connect(&job, &PlanJob::failed, &loop, [&](const QString& reason) {
        round.failure = reason;
        loop.quit();
    });
    tick.start();
    sinceTick.start();
    clock.start();
    job.start({root}, CipherDirection::Encrypt);
    loop.exec();
    // The last stretch up to the end counts too.
    round.longestGapMs = std::max(round.longestGapMs, double(sinceTick.nsecsElapsed()) / 1e6);
    return round;
}

double timeWalk(const QByteArray& root)
{
    QElapsedTimer clock;
    clock.start();
    const BatchPlan plan = BatchPlan::select({root}, CipherDirection::Encrypt);
    Q_UNUSED(plan);
    return double(clock.nsecsElapsed()) / 1e9;
}

// The planning as the window made it before PlanJob, all of it on the
// event loop's thread: the walk, and a look at each destination there (an
// lstat per file): all of that time a freeze.
double timeOnTheLoopsThread(const QByteArray& root)
{
    QElapsedTimer clock;
    clock.start();
    const BatchPlan plan = BatchPlan::select({root}, CipherDirection::Encrypt);
    qsizetype existing = 0;
    for (const PlannedFile& file : plan.files()) {
        struct stat status
        {
        };
        existing += ::lstat((file.source + ".crypt").constData(), &status) == 0 ? 1 : 0;
    }
    Q_UNUSED(existing);
    return double(clock.nsecsElapsed()) / 1e9;
}

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Encrypt Folder…'s planning against find"));
    parser.addHelpOption();
    const QCommandLineOption filesOption(QStringLiteral("files"),
                                         QStringLiteral("files in the tree"), QStringLiteral("N"),
                                         QStringLiteral("50000"));
    const QCommandLineOption perFolderOption(QStringLiteral("per-folder"),
                                             QStringLiteral("files in each folder"),
                                             QStringLiteral("N"), QStringLiteral("500"));
    const QCommandLineOption roundsOption(QStringLiteral("rounds"), QStringLiteral("rounds"),
                                          QStringLiteral("N"), QStringLiteral("7"));
    const QCommandLineOption workdirOption(QStringLiteral("workdir"),
                                           QStringLiteral("where the tree is made"),
                                           QStringLiteral("DIR"), QStringLiteral("/dev/shm"));
    const QCommandLineOption cryptOption(QStringLiteral("crypt"), QStringLiteral("CRYPT to ask"),
                                         QStringLiteral("PATH"),
                                         QStringLiteral(VORNIK_TOOLS_DIR "/CRYPT"));
    parser.addOptions({filesOption, perFolderOption, roundsOption, workdirOption, cryptOption});
    parser.process(application);

    const int files = parser.value(filesOption).toInt();
    const int perFolder = parser.value(perFolderOption).toInt();
    const int rounds = parser.value(roundsOption).toInt();
    if (files <= 0 || perFolder <= 0 || rounds <= 0) {
        std::fprintf(stderr, "plan-folder: --files, --per-folder and --rounds need a number\n");
        return 2;
    }
    const ToolPaths tools{QFileInfo(parser.value(cryptOption)).absoluteFilePath(),
                          QStringLiteral(VORNIK_TOOLS_DIR "/SHRED")};
    QTemporaryDir work(parser.value(workdirOption) + QStringLiteral("/plan-folder-XXXXXX"));
    if (!work.isValid()) {
        std::fprintf(stderr, "plan-folder: cannot make a folder in %s\n",
                     qPrintable(parser.value(workdirOption)));
        return 2;
    }
    const QByteArray root = QFile::encodeName(work.path());
    std::printf("Making %d files, %d a folder, in %s…\n", files, perFolder, root.constData());
    std::fflush(stdout);
    if (!makeTree(root, files, perFolder)) {
        std::fprintf(stderr, "plan-folder: cannot make the tree\n");
        return 2;
    }
    // Both read the tree from the page cache.
    timeFind(work.path());
    const PlanRound warm = timePlan(tools, root);
    if (!warm.failure.isEmpty() || warm.files != files) {
        std::fprintf(stderr, "plan-folder: the planning failed: %s (%lld files)\n",
                     qPrintable(warm.failure), qlonglong(warm.files));
        return 2;
    }

    Figures find;
    Figures plan;
    Figures walk;
    Figures synchronous;
    Figures ratio;
    Figures freeze;
    for (int r = 0; r < rounds; ++r) {
        // The order turns from round to round; the ratio is taken within one.
        double findSeconds = 0;
        PlanRound planned;
        if (r % 2 == 0) {
            findSeconds = timeFind(work.path());
            planned = timePlan(tools, root);
        } else {
            planned = timePlan(tools, root);
            findSeconds = timeFind(work.path());
        }
        walk.add(timeWalk(root));
        synchronous.add(timeOnTheLoopsThread(root));
        find.add(findSeconds);
        plan.add(planned.seconds);
        ratio.add(planned.seconds / findSeconds);
        freeze.add(planned.longestGapMs);
    }

    std::printf(
        "\n#### Planning a folder, %s UTC\n\n",
        qPrintable(QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HH:mm"))));
    std::printf("- %d files, %d a folder, in %s; %d rounds\n", files, perFolder,
                qPrintable(parser.value(workdirOption)), rounds);
    std::printf("- %d CPUs, kernel %s; load average at the end: %s\n", QThread::idealThreadCount(),
                qPrintable(QSysInfo::kernelVersion()), qPrintable(loadAverage()));
    std::printf("- CRYPT: %s\n\n", qPrintable(tools.crypt));
    std::printf("| figure | median | min | max |\n|---|---:|---:|---:|\n");
    const auto row = [](const char* name, const Figures& figures, double scale, const char* unit) {
        std::printf("| %s | %.1f %s | %.1f %s | %.1f %s |\n", name, figures.median() * scale, unit,
                    figures.min() * scale, unit, figures.max() * scale, unit);
    };
    row("`find -type f -printf '%s\\n'`", find, 1000, "ms");
    row("planning: choice to CRYPT's start (PlanJob)", plan, 1000, "ms");
    row("of it, the walk alone (BatchPlan::select)", walk, 1000, "ms");
    row("for comparison: walk and an lstat per destination on the loop's thread", synchronous, 1000,
        "ms");
    std::printf("| planning / find, within a round | %.2f × | %.2f × | %.2f × |\n", ratio.median(),
                ratio.min(), ratio.max());
    row("longest freeze of the event loop", freeze, 1, "ms");

    const bool planPasses = ratio.median() <= planTarget;
    const bool freezePasses = freeze.median() <= freezeTargetMs;
    std::printf("\nTargets:\n");
    std::printf("- %s planning <= %.1f x find: median ratio %.2f (min %.2f)\n",
                planPasses ? "PASS" : "FAIL", planTarget, ratio.median(), ratio.min());
    std::printf("- %s longest freeze <= %.0f ms: median %.1f ms (max %.1f ms)\n",
                freezePasses ? "PASS" : "FAIL", freezeTargetMs, freeze.median(), freeze.max());
    return planPasses && freezePasses ? 0 : 1;
}
