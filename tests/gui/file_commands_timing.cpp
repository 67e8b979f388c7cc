// Times the File menu's two commands on one large file through the window's
// own code path (menu item, replace-free destination, progress dialog after
// its delay, result lines), with the installed cost of CRYPT, and says how
// long the event loop ever went without running, which is how long the
// window could not have painted. Not a test; run on demand:
//   file_commands_timing [--size BYTES] [--folder DIR]
#include "app/ApplicationController.h"
#include "panels/FileChooser.h"
#include "panels/FileCommands.h"
#include "panels/FileProgressDialog.h"
#include "panels/TextPipeline.h"
#include "panels/ViewText.h"
#include "panels/VNByPasswordBox.h"

#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

namespace {

// Stands in for the file dialog: it answers each request from the event loop with a path set
// beforehand, so a timed command never waits for a person.
class FixedChooser : public vornik::panels::FileChooser
{
public:
    void chooseFiles(vornik::panels::FilePurpose, Done done) override
    {
        // The zero timer calls done only after chooseFiles has returned and the event loop turns.
        // The path is copied into the lambda, so setting a new one does not change an answer
        // already queued.
        QTimer::singleShot(0, qApp, [done, path = path] { done({path}); });
    }
    void chooseFolder(vornik::panels::FilePurpose, Done done) override
    {
        QTimer::singleShot(0, qApp, [done] { done({}); });
    }
    QString path;
};

// Gives the digest in hex, or an empty array if the file cannot be opened or read. A missing file
// therefore never matches a real digest.
QByteArray sha256Of(const QString& path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return {};
    return hash.result().toHex();
}

// Writes in blocks of 4 MiB, with fresh random numbers for each, so memory use does not grow with
// the size. A size of 10 MiB goes out as 4, 4 and 2 MiB.
bool writeRandomFile(const QString& path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray block(4 * 1024 * 1024, Qt::Uninitialized);
    for (qint64 left = size; left > 0;) {
        const qint64 now = qMin<qint64>(left, block.size());
        // fillRange counts in 32-bit numbers, hence the division by 4. The whole block is filled
        // even when only part of it is written.
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(block.data()),
                                              block.size() / 4);
        if (file.write(block.constData(), now) != now)
            return false;
        left -= now;
    }
    // Pushes out what QFile still buffers, so that a late write error is returned here; the
    // destructor could not report it.
    return file.flush();
}

// The longest time between two turns of the event loop while it runs.
class LoopWatch : public QObject
{
public:
    LoopWatch()
    {
        m_timer.setInterval(10);
        // restart() returns the milliseconds since the previous timeout and begins the next
        // measurement. A free loop gives about 10, the timer's interval; a handler that blocks for
        // 250 ms gives at least 250.
        connect(&m_timer, &QTimer::timeout, this,
                [this] { m_longest = qMax(m_longest, m_sinceLast.restart()); });
    }
    void start()
    {
        m_longest = 0;
        m_sinceLast.start();
        m_timer.start();
    }
    qint64 stop()
    {
        m_timer.stop();
        return m_longest;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceLast;
    qint64 m_longest = 0;
};

// Counts the bar's moves in every progress dialog that shows.
class BarWatch : public QObject
{
public:
    // A filter on the application object sees the events of all widgets, so dialogs are found
    // without knowing who creates them.
    BarWatch() { qApp->installEventFilter(this); }
    int dialogs = 0;
    int moves = 0;
    // Stays -1 if no bar moved, which tells that case from a bar that stopped at 0.
    int lastValue = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dialog = qobject_cast<vornik::panels::FileProgressDialog*>(watched);
        if (dialog && event->type() == QEvent::Show) {
            ++dialogs;
            connect(dialog->progressBar(), &QProgressBar::valueChanged, this, [this](int value) {
                ++moves;
                lastValue = value;
            });
        }
        // False lets the event go on to the dialog, which must still handle its own show.
        return false;
    }
};

} // namespace

// Exits with 0 if the decrypted file equals the original, 1 if it differs or is absent, and 2 if
// the input could not be written.
int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption sizeOption(QStringLiteral("size"), QStringLiteral("bytes (1 GiB)"),
                                        QStringLiteral("bytes"), QString::number(qint64(1) << 30));
    const QCommandLineOption folderOption(QStringLiteral("folder"),
                                          QStringLiteral("where the files go"),
                                          QStringLiteral("dir"), QDir::tempPath());
    parser.addOptions({sizeOption, folderOption});
    parser.process(application);
    const qint64 size = parser.value(sizeOption).toLongLong();
    QTextStream out(stdout);

    QTemporaryDir folder(parser.value(folderOption) + QStringLiteral("/vornik-timing-XXXXXX"));
    const QString plain = folder.filePath(QStringLiteral("large.bin"));
    if (!folder.isValid() || !writeRandomFile(plain, size)) {
        QTextStream(stderr) << "file_commands_timing: cannot write " << plain << "\n";
        return 2;
    }
    const QByteArray original = sha256Of(plain);

    vornik::app::ApplicationController controller(
        vornik::cipher::ToolPaths::inDirectory(QStringLiteral(VORNIK_TOOLS_DIR)));
    auto chooser = std::make_unique<FixedChooser>();
    // Ownership moves to the file commands on the next line; this plain pointer is kept to change
    // the path before each command.
    FixedChooser* fixed = chooser.get();
    controller.fileCommands()->setFileChooser(std::move(chooser));
    controller.applicationDidFinishLaunching();
    controller.encryptionByPasswordBox()->encryptionDecryptionPasswordField()->setText(
        QStringLiteral("a long enough password"));

    const auto timed = [&](const char* item, const QString& path) {
        fixed->path = path;
        bool ended = false;
        // Connected before the trigger, so even a command that ends inside trigger() is noticed.
        // The lambda refers to a local variable, so the connection has to be cut before this call
        // returns.
        const QMetaObject::Connection connection =
            QObject::connect(controller.fileCommands(), &vornik::panels::FileCommands::commandEnded,
                             [&] { ended = true; });
        BarWatch bars;
        LoopWatch loop;
        QElapsedTimer clock;
        clock.start();
        loop.start();
        controller.mainWindow()->findChild<QAction*>(QLatin1String(item))->trigger();
        // Sleeps until events arrive instead of spinning.
        while (!ended)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const qint64 elapsed = clock.elapsed();
        const qint64 longestGap = loop.stop();
        QObject::disconnect(connection);
        out << "| " << item << " | " << QString::number(elapsed / 1000.0, 'f', 2) << " | "
            << bars.dialogs << " | " << bars.moves << " | " << bars.lastValue << " | " << longestGap
            << " | " << vornik::panels::plainTextOf(controller.destinationTextView()).trimmed()
            << " |\n";
        out.flush();
    };

    out << "size: " << size << " bytes, folder: " << folder.path() << "\n\n"
        << "| command | seconds | dialogs | bar moves | last value | longest loop gap (ms) | "
           "destination line |\n|---|---:|---:|---:|---:|---:|---|\n";
    timed("encryptFileMenuItem", plain);
    // Frees the plain name, so the digest taken at the end is of the file that decryption wrote
    // and not of the input.
    QFile::rename(plain, plain + QStringLiteral(".original"));
    timed("decryptFileMenuItem", plain + QStringLiteral(".crypt"));
    const bool same = sha256Of(plain) == original;
    out << "\nround trip: " << (same ? "identical" : "DIFFERENT") << "\n";
    return same ? 0 : 1;
}
