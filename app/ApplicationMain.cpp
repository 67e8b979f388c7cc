#include "app/ApplicationMain.h"

#include "app/ApplicationController.h"
#include "app/CommandLine.h"
#include "app/DisplayAvailability.h"
#include "app/FirstPaintReport.h"
#include "app/FreedMemory.h"
#include "app/ProcessHardening.h"
#include "app/SettingsStore.h"
#include "app/SingleWindow.h"
#include "app/TerminationSignals.h"
#include "app/ThemeWindowIcon.h"
#include "app/Translations.h"
#include "cipher/NativeFileNames.h"
#include "cipher/PrivateWorkFolder.h"

#include <functional>
#include <memory>
#include <optional>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QMainWindow>
#include <QRunnable>
#include <QSemaphore>
#include <QThreadPool>

namespace vornik::app {

namespace {

Q_LOGGING_CATEGORY(applicationLog, "vornik.app")

// The FILEs of the command line, absolute, by their bytes: a parsed argument
// is text, read from argv lossily, so one file is the one whose bytes were
// given.
LaunchFiles launchFilesOf(const LaunchRequest& request, int argc, char* argv[])
{
    QByteArrayList rawArguments;
    for (int i = 1; i < argc; ++i)
        rawArguments.append(QByteArray(argv[i]));
    LaunchFiles launch;
    launch.direction = request.direction;
    const QByteArray here = QFile::encodeName(QDir::currentPath()) + '/';
    for (const QString& file : request.files) {
        const cipher::NativeNameSearch given = request.files.size() == 1
                                                   ? cipher::findArgument(file, rawArguments)
                                                   : cipher::NativeNameSearch{};
        const QByteArray path = given.found() ? given.native : QFile::encodeName(file);
        launch.paths << (path.startsWith('/') ? path : here + path);
    }
    return launch;
}

// Readies the window for the files, one by its bytes, several as a batch.
void offerLaunchFiles(ApplicationController& controller, const LaunchFiles& launch)
{
    if (launch.paths.size() == 1) {
        controller.offerNativeFile(launch.paths.first(), launch.direction);
        return;
    }
    if (launch.paths.isEmpty())
        return;
    QStringList shown;
    for (const QByteArray& path : launch.paths)
        shown << QFile::decodeName(path);
    controller.offerFiles(shown, launch.direction);
}

void removeStaleFolders(const QString& shredProgram)
{
    const QStringList removed = cipher::PrivateWorkFolder::removeStaleFolders(shredProgram);
    for (const QString& path : removed)
        qCInfo(applicationLog, "removed %s, left by an earlier run", qPrintable(path));
}

// Removes the work folders that killed instances left behind, off the GUI
// thread: removing one runs SHRED over its files, which the shown window
// does not wait for. It runs on the application's thread pool, whose threads
// the first paint has started already. The end of the run waits for it, and
// removes them itself when the removal has not begun by then.
class StaleFolderRemoval
{
public:
    explicit StaleFolderRemoval(QString shredProgram) : m_shredProgram(std::move(shredProgram)) {}
    StaleFolderRemoval(const StaleFolderRemoval&) = delete;
    StaleFolderRemoval& operator=(const StaleFolderRemoval&) = delete;
    ~StaleFolderRemoval()
    {
        if (!m_task || QThreadPool::globalInstance()->tryTake(m_task.get()))
            removeStaleFolders(m_shredProgram);
        else
            m_done.acquire();
    }

    // Once; `then` runs on the pool's thread when the removal is done.
    void start(std::function<void()> then)
    {
        if (m_task)
            return;
        m_task.reset(QRunnable::create([this, then = std::move(then)] {
            removeStaleFolders(m_shredProgram);
            then();
            m_done.release();
        }));
        m_task->setAutoDelete(false);
        QThreadPool::globalInstance()->start(m_task.get());
    }

private:
    const QString m_shredProgram;
    std::unique_ptr<QRunnable> m_task;
    QSemaphore m_done;
};

} // namespace

int runApplication(int argc, char* argv[], const LaunchOptions& options)
{
    const QStringList hardeningFailures = keepMemoryOutOfDumps();
    // Help, the version and a command line that cannot be used are answered
    // before the window system is needed, so also without a display.
    const QStringList arguments = argumentsOf(argc, argv);
    const LaunchRequest request = readCommandLine(arguments);
    if (request.action != LaunchRequest::Action::OpenWindow)
        answerWithoutWindow(argc, argv);
    // Without a display the toolkit would abort with its own message.
    if (!displayMayBeReachable(arguments, QProcessEnvironment::systemEnvironment()))
        refuseForWantOfDisplay(argc, argv);

    std::optional<DisplayFailureGuard> displayFailureGuard(std::in_place);

    int endingSignal = 0;
    int status = 0;
    {
        QApplication application(argc, argv);
        displayFailureGuard.reset();
        setApplicationIdentity();
        QApplication::setDesktopFileName(QStringLiteral(VORNIK_APPLICATION_ID));
        // The language comes from LANGUAGE, LC_ALL, LC_MESSAGES or LANG.
        installTranslations(QLocale::system());
        for (const QString& failure : hardeningFailures)
            qCWarning(applicationLog, "memory may reach a core dump (%s)", qPrintable(failure));

        // Answers --help-all, which lists the toolkit's options too; the rest
        // of the command line has been read already.
        QCommandLineParser parser;
        describeCommandLine(parser);
        parser.process(application);

        // A window open already takes the files and comes to the front.
        SingleWindow singleWindow;
        const LaunchFiles launch = launchFilesOf(request, argc, argv);
        if (singleWindow.handOverToRunningWindow(launch))
            return 0;

        // Leaving every event loop, the one a run of the cipher program waits
        // in too: the run stops the program, its job removes its folder, and
        // then the main loop ends. exit(), not quit(): quit() first asks the
        // windows to close, and a busy dialog or a sheet may refuse.
        TerminationSignals terminationSignals;
        if (!terminationSignals.isValid())
            qCWarning(applicationLog, "termination signals cannot be caught");
        QObject::connect(&terminationSignals, &TerminationSignals::received, &application,
                         [&endingSignal](int signalNumber) {
                             if (endingSignal == 0)
                                 endingSignal = signalNumber;
                             QCoreApplication::exit(0);
                         });

        const cipher::ToolPaths tools =
            options.tools.value_or(cipher::ToolPaths::besideExecutable());
        StaleFolderRemoval staleFolderRemoval(tools.shred);

        ApplicationController controller(tools);
        // Every window of the application, the sheets included, shows the icon:
        // the bundled one, replaced by the theme's by the application id once
        // the window has been painted. What else the first paint does not
        // need follows that lookup: the removal of the work folders earlier
        // runs left, and then the memory that building the window freed goes
        // back.
        ThemeWindowIcon::install(controller.mainWindow(), [&staleFolderRemoval] {
            staleFolderRemoval.start(returnFreedMemory);
        });
        FirstPaintReport::attachIfRequested(controller.mainWindow());
        SettingsStore settings;
        settings.attach(&controller);
        controller.applicationDidFinishLaunching();
        offerLaunchFiles(controller, launch);
        singleWindow.setReceiver(
            [&controller](const LaunchFiles& files) { offerLaunchFiles(controller, files); },
            [&controller](const QVariantMap& platformData) {
                raiseForStart(controller.mainWindow(), platformData);
            });
        if (options.afterLaunch)
            options.afterLaunch(controller);
        status = QApplication::exec();
    }
    if (endingSignal != 0)
        TerminationSignals::endProcessBy(endingSignal);
    return status;
}

} // namespace vornik::app
