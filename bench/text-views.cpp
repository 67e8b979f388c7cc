// Times what the window does with large texts: putting a text into the
// source view (as the pipeline sets it, and as a paste inserts it), reading it
// back, and a whole encryption and decryption through the password panel,
// with the peak memory of each; then the rows of a 5 MiB text in one line
// (against a bare Qt view for memory) and of 10 MiB while two busy processes
// per core run, each beside its target. Every case runs in a process of its
// own, so that its peak memory is its own. See bench/README.md.

#include "app/ApplicationController.h"
#include "panels/RunSession.h"
#include "panels/TextPipeline.h"
#include "panels/ViewText.h"
#include "panels/VNByPasswordBox.h"
#include "ResidentMemory.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCommandLineParser>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFontDatabase>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QThread>
#include <QTimer>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

using vornik::app::ApplicationController;

namespace {

// Runs in two roles chosen by --case. With it, the process measures one thing in its own window
// and prints one result line; without it, main starts this same program again for each
// measurement, parses what the child printed and turns the rounds into Markdown tables. Texts are
// not handed to the children: makeText builds the same text from a fixed seed wherever it is
// called. A result line has four fields split by spaces (milliseconds, peak MiB, check, longest
// freeze), and lines starting with '#' carry extras. The exit status of a full run comes from
// runLongLineRows alone.
constexpr qsizetype mebibyte = 1024 * 1024;

// The shapes of text the views meet.
enum class Shape
{
    Lines,   // prose-like ASCII in lines of about 70 characters
    OneLine, // the same without a single line break
    OneRun,  // base64 without line breaks or spaces (reflowed by a mail program)
    OneHex,  // hexadecimal digits without a break: no place at all to wrap
};

// Maps the --shape argument to a Shape. An unknown name, like "lines" itself, gives Lines and no
// error, so a misspelt shape measures ordinary lines.
Shape shapeNamed(const QString& name)
{
    if (name == QStringLiteral("one-line"))
        return Shape::OneLine;
    if (name == QStringLiteral("one-run"))
        return Shape::OneRun;
    if (name == QStringLiteral("one-hex"))
        return Shape::OneHex;
    return Shape::Lines;
}

// Builds size characters of ASCII, so the count of characters is also the count of bytes CRYPT
// gets from toolMilliseconds. The generator's state starts from a constant, which makes the result
// the same in every process and every round; rounds can be compared, and parent and child agree on
// the text without passing it.
QString makeText(qsizetype size, Shape shape)
{
    if (shape == Shape::OneRun || shape == Shape::OneHex) {
        static const char alphabet[] =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        static const char hexDigits[] = "0123456789abcdef";
        // Left uninitialized because the loop below overwrites every character; filling several
        // MiB twice would be wasted work.
        QString text(size, Qt::Uninitialized);
        unsigned state = 12345;
        for (QChar& c : text) {
            // The unsigned product wraps modulo 2^32, which is well defined. The low bits of such
            // a sequence repeat after a short cycle, so the picks use the bits from 16 up. The
            // first state is 3554416254; shifted right by 16 it is 54236, which modulo 64 is 28,
            // the letter 'c'.
            state = state * 1103515245u + 12345u;
            c = QLatin1Char(shape == Shape::OneHex ? hexDigits[(state >> 16) % 16]
                                                   : alphabet[(state >> 16) % 64]);
        }
        return text;
    }
    const bool oneLine = shape == Shape::OneLine;
    static const char* const words[] = {"the",     "quick",   "brown", "fox",    "jumps", "over",
                                        "a",       "lazy",    "dog",   "while",  "seven", "wizards",
                                        "quietly", "encrypt", "their", "letters"};
    QString text;
    // The loop may overshoot: the longest word has 7 letters and a separator follows it, so the
    // text can reach size + 7 before it is cut. The 16 spare characters keep that from forcing a
    // reallocation at the very end.
    text.reserve(size + 16);
    qsizetype lineLength = 0;
    unsigned state = 12345;
    while (text.size() < size) {
        state = state * 1103515245u + 12345u;
        // The same first state as above gives 54236 % 16 = 12, so the text begins with "quietly".
        text += QLatin1String(words[(state >> 16) % std::size(words)]);
        // Counts a flat six characters for a word and its separator instead of the real length.
        // The break thus comes after every eleventh word, when the count reaches 66 and passes 64.
        lineLength += 6;
        if (!oneLine && lineLength > 64) {
            text += QLatin1Char('\n');
            lineLength = 0;
        } else {
            text += QLatin1Char(' ');
        }
    }
    // Cuts the overshoot so that the length is exactly size, even in the middle of a word; the
    // length check of the bare paste and the sizes in the tables rely on it.
    text.truncate(size);
    return text;
}

// Linux gives ru_maxrss in KiB, hence the division by 1024. It is the highest resident size since
// the process began and does not fall when memory is released, so making the text and starting the
// window count towards it too.
double peakMemoryMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// The freeze as the user feels it: the longest time the event loop went
// without a turn, seen as the largest gap between the ticks of a 10 ms timer
// (from the start to the first tick and from the last tick to the end too).
class FreezeMeter
{
public:
    // Measuring starts with construction, so a meter belongs directly before the work it watches.
    // The clock starts before the timer, which makes the wait for the first tick the first gap.
    FreezeMeter()
    {
        // Qt's default coarse timer may shift its ticks by some percent to save wake-ups; the
        // precise type keeps that slack out of the gaps. Even an idle loop shows about 10 ms, the
        // timer's own interval.
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }
    // Closes the open gap by calling tick() itself, since a freeze at the very end has no timer
    // tick after it. Call it right after the work: time spent between the two would count as
    // freeze.
    double longestGapMilliseconds()
    {
        tick();
        return double(m_longest) / 1e6;
    }

private:
    // Timer ticks missed during a block are not made up one by one, so a block shows as one long
    // gap. With ticks at 10 and 20 ms and the next at 260 ms, the longest gap becomes 240 ms.
    void tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

// Lets the window lay out and paint what changed, as the event loop would
// before the user sees it.
void settle(QWidget* window)
{
    // The order matters: posted layout and update requests are delivered first, then timers and
    // other waiting events run, and repaint() paints at once instead of queuing the request.
    // Painting earlier would show, and time, a layout that is not final yet.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    window->repaint();
}

// Times work by wall clock on the calling thread and keeps fractions of a millisecond. Whatever
// must be counted, such as waiting for a run or settling the window, has to happen inside work.
double millisecondsOf(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// The application's real window, brought up for one case. runCase builds it before it starts a
// clock, so start-up stays out of the times, though its memory is part of the peak.
struct Window
{
    explicit Window(const QString& toolsDir)
        : controller(vornik::cipher::ToolPaths::inDirectory(toolsDir))
    {
        controller.applicationDidFinishLaunching();
        // Has the first layout and paint done here; otherwise the first measured step would pay
        // for them.
        settle(controller.mainWindow());
    }

    // Runs the password panel's Perform and returns its duration.
    double perform(const QString& operation)
    {
        // Fills in the password and picks the operation by its visible text, "Encrypt" or
        // "Decrypt", before the clock starts. Both operations use the same password, so the
        // decrypt case can read what its own encryption wrote.
        vornik::panels::VNByPasswordBox* panel = controller.encryptionByPasswordBox();
        panel->encryptionDecryptionPasswordField()->setText(QStringLiteral("bench password"));
        panel->encryptionDecryptionPasswordPopUpButton()->setCurrentText(operation);
        return millisecondsOf([&] {
            // The run reports its end; the result is in the view by then.
            QEventLoop untilEnded;
            // Connected before the click, so that an end reported at any later moment reaches the
            // loop. The loop is the receiver, so the connection goes away with it.
            QObject::connect(panel, &vornik::panels::MethodPanel::runEnded, &untilEnded,
                             &QEventLoop::quit);
            panel->performEncryptDecryptPasswordButton()->click();
            // A run may already be over when click() returns, for instance if it was refused. Its
            // runEnded would then have called quit() on a loop that was not running, which has no
            // effect, and entering the loop now would wait forever.
            if (controller.runSession()->isRunning())
                untilEnded.exec();
            // Inside the timed part, so the figure includes showing the result and not just
            // computing it.
            settle(controller.mainWindow());
        });
    }

    ApplicationController controller;
};

// Hashes the string's UTF-16 memory in place, two bytes a character. The view copies nothing and
// no conversion is made, which would add to the peak being measured. Digests are compared within
// one process, so byte order plays no part.
QByteArray digestOf(const QString& text)
{
    return QCryptographicHash::hash(QByteArrayView(reinterpret_cast<const char*>(text.constData()),
                                                   text.size() * qsizetype(sizeof(QChar))),
                                    QCryptographicHash::Sha256);
}

// One case; prints "milliseconds peak-MiB [extra]" on standard output.
// The yardstick for a paste: Qt's own text view, alone in its window, at the
// size of the window's source view and in the same font.
int runBarePaste(qsizetype size, Shape shape)
{
    const QString text = makeText(size, shape);
    QPlainTextEdit view;
    view.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    view.resize(600, 300);
    view.show();
    settle(&view);
    // Set before the meter and the clock start, so that filling the clipboard is not part of the
    // paste.
    QGuiApplication::clipboard()->setText(text);
    FreezeMeter meter;
    const double milliseconds = millisecondsOf([&] {
        view.paste();
        settle(&view);
    });
    // Read before the check below, so that the check's own time is not taken for a freeze.
    const double freeze = meter.longestGapMilliseconds();
    // Qt's count includes the final paragraph separator, so 5242880 pasted characters are counted
    // as 5242881. Comparing lengths avoids reading the text back out, which would raise the peak
    // by another copy.
    const bool same = view.document()->characterCount() - 1 == text.size();
    std::printf("%.1f %.1f %s %.1f\n", milliseconds, peakMemoryMiB(), same ? "ok" : "DIFFERS",
                freeze);
    return 0;
}

// Runs one named case and prints its result line. The return value is the child's exit status: 0
// once the figures are printed, even when the check failed, and 2 for an unknown name.
int runCase(const QString& name, qsizetype size, Shape shape, const QString& toolsDir)
{
    if (name == QStringLiteral("bare-paste"))
        return runBarePaste(size, shape);
    // Not const, because the encrypt and decrypt cases let go of it before their run.
    QString text = makeText(size, shape);
    Window window(toolsDir);
    QPlainTextEdit* source = window.controller.sourceTextView();
    QWidget* mainWindow = window.controller.mainWindow();
    double milliseconds = 0;
    double freeze = 0;
    QString check = QStringLiteral("ok");
    // Returns the duration and leaves the longest gap in freeze. Each call overwrites freeze, so a
    // case that measures several steps must save the value before the next one.
    const auto measured = [&](const std::function<void()>& work) {
        FreezeMeter meter;
        const double ms = millisecondsOf(work);
        freeze = meter.longestGapMilliseconds();
        return ms;
    };

    if (name == QStringLiteral("set")) {
        milliseconds = measured([&] {
            source->setPlainText(text);
            settle(mainWindow);
        });
    } else if (name == QStringLiteral("paste")) {
        QGuiApplication::clipboard()->setText(text);
        milliseconds = measured([&] {
            source->paste();
            settle(mainWindow);
        });
        // Done after measuring, so the time to read the view back and compare is not in the
        // paste's figures.
        if (vornik::panels::plainTextOf(source) != text)
            check = QStringLiteral("DIFFERS");
    } else if (name == QStringLiteral("read")) {
        source->setPlainText(text);
        settle(mainWindow);
        QString read;
        // Reading back is one call that gives the event loop no turn, so no meter is used and the
        // freeze is printed as 0.
        milliseconds = millisecondsOf([&] { read = vornik::panels::plainTextOf(source); });
        if (read != text)
            check = QStringLiteral("DIFFERS");
    } else if (name == QStringLiteral("encrypt") || name == QStringLiteral("decrypt")) {
        // The source goes in as a user's paste does. Then the benchmark lets
        // go of its own copies (the one it made and the clipboard's, which a
        // user's other program would hold), so that the peak is the window's.
        QGuiApplication::clipboard()->setText(text);
        source->paste();
        settle(mainWindow);
        QGuiApplication::clipboard()->clear();
        // Taken while the text still exists: the decrypted result is later compared with this
        // digest, so the original need not stay in memory during the run.
        const QByteArray expectedDigest = digestOf(text);
        text = QString();
        double encryptFreeze = 0;
        // The decrypt case encrypts first as well, since the text it decrypts is the output of
        // this run.
        const double encrypting = measured([&] { window.perform(QStringLiteral("Encrypt")); });
        encryptFreeze = freeze;
        if (name == QStringLiteral("encrypt")) {
            milliseconds = encrypting;
        } else {
            // The encrypted text pasted back into the source view, then decrypted.
            QString encrypted =
                vornik::panels::plainTextOf(window.controller.destinationTextView());
            // Kept for the note printed later; the string itself is emptied before the paste.
            const qsizetype encryptedLength = encrypted.size();
            QGuiApplication::clipboard()->setText(encrypted);
            encrypted = QString();
            // With everything selected, the paste replaces the plain text. Without it, the
            // encrypted text would be inserted beside the plain text and the decryption would get
            // both.
            source->selectAll();
            const double pasting = measured([&] {
                source->paste();
                settle(mainWindow);
            });
            // Saved here because measuring the decryption overwrites freeze; the result line then
            // carries the decryption's own freeze.
            const double pasteFreeze = freeze;
            QGuiApplication::clipboard()->clear();
            milliseconds = measured([&] { window.perform(QStringLiteral("Decrypt")); });
            // The leading '#' keeps this line from being read as figures. main prints it under the
            // table, while runChild drops it.
            std::printf("# paste of the encrypted text (%lld characters): %.1f ms, longest "
                        "freeze %.0f ms; its encryption's longest freeze %.0f ms\n",
                        qlonglong(encryptedLength), pasting, pasteFreeze, encryptFreeze);
            // This one is for the program: runChild takes the number after the 19 characters of
            // the prefix, and main leaves the line out of its notes. Change the prefix in all
            // three places together.
            std::printf("#encryption-freeze %.1f\n", encryptFreeze);
        }
        const QString result = vornik::panels::plainTextOf(window.controller.destinationTextView());
        // A decryption must give back the whole original, compared by digest. An encryption is
        // judged by how its output begins; whether it can be decrypted is what the decrypt case
        // shows.
        if (name == QStringLiteral("decrypt") ? digestOf(result) != expectedDigest
                                              : !result.startsWith(QStringLiteral("Salted")))
            check = QStringLiteral("WRONG RESULT");
    } else {
        std::fprintf(stderr, "unknown case %s\n", qPrintable(name));
        return 2;
    }
    std::printf("%.1f %.1f %s %.1f\n", milliseconds, peakMemoryMiB(), qPrintable(check), freeze);
    return 0;
}

// Start: the window shown and painted once; prints "painted" at the first
// paint, then the resident memory after half a second of idling.
int runStart(const QString& toolsDir)
{
    ApplicationController controller(vornik::cipher::ToolPaths::inDirectory(toolsDir));
    struct FirstPaint : QObject
    {
        // Runs before the window handles the event, so "painted" marks the moment the first paint
        // begins. Returning false lets the window paint as usual.
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint && !painted) {
                // Later paints, which can follow within the half second, must not print again or
                // start a second timer: startOf expects exactly two lines.
                painted = true;
                std::printf("painted\n");
                // Output to a pipe is held back until the buffer fills or the process ends.
                // Without the flush the parent would see "painted" about half a second late and
                // count the idling as start-up.
                std::fflush(stdout);
                QTimer::singleShot(500, [] {
                    std::printf("%.1f\n", residentMemoryMiB());
                    std::fflush(stdout);
                    QCoreApplication::quit();
                });
            }
            return false;
        }
        bool painted = false;
    } firstPaint;
    // Installed before launching, so that the first paint cannot slip past the filter; without it
    // nothing would be printed and the program would not quit.
    controller.mainWindow()->installEventFilter(&firstPaint);
    controller.applicationDidFinishLaunching();
    return QCoreApplication::exec();
}

// Takes a copy to sort, so the caller's order stays. An even count gives the mean of the middle
// two: 1, 2, 3 and 10 give 2.5. An empty list gives -1, which the tables show as a dash or as -1.
double median(QList<double> values)
{
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct StartFigures
{
    double milliseconds = -1;
    double idleMiB = -1;
};

// Runs a program that prints "painted" at its first paint and its idle
// memory after it; the time is from the start of the process.
StartFigures startOf(const QString& program, const QStringList& arguments)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    // Started before the process is, so loading the program and its libraries counts towards the
    // first paint.
    timer.start();
    child.start(program, arguments);
    StartFigures figures;
    QByteArray output;
    // Ends after the second line, when the child exits, or after 20 seconds without output. Output
    // may arrive in pieces, so it is collected and searched as a whole; the time is taken at the
    // first piece that completes "painted".
    while (child.waitForReadyRead(20000)) {
        output += child.readAllStandardOutput();
        if (figures.milliseconds < 0 && output.contains("painted\n"))
            figures.milliseconds = double(timer.nsecsElapsed()) / 1e6;
        if (output.count('\n') >= 2)
            break;
    }
    // Waits for the child to go, so that it does not run beside the next start being timed.
    child.waitForFinished(20000);
    output += child.readAllStandardOutput();
    figures.idleMiB = output.split('\n').value(1).toDouble();
    return figures;
}

// The time CRYPT alone takes on the same text, to tell it from the window's.
double toolMilliseconds(const QString& toolsDir, const QString& text, bool decrypt)
{
    // /dev/shm is held in memory, so the speed of a disk does not enter the figure. The folder and
    // the files in it are removed when dir goes out of scope.
    QTemporaryDir dir(QStringLiteral("/dev/shm/text-views-XXXXXX"));
    const QString plain = dir.filePath(QStringLiteral("VRNKSource"));
    QFile file(plain);
    file.open(QIODevice::WriteOnly);
    file.write(text.toLatin1());
    file.close();
    const QString crypt = QDir(toolsDir).filePath(QStringLiteral("CRYPT"));
    // Begins empty, so CRYPT gets SHRED as its one variable and nothing of the benchmark's own
    // environment.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("SHRED"), QDir(toolsDir).filePath(QStringLiteral("SHRED")));
    const auto run = [&](const QStringList& arguments) {
        QProcess process;
        process.setProcessEnvironment(environment);
        return millisecondsOf([&] {
            process.start(crypt, arguments);
            process.waitForFinished(-1);
        });
    };
    // No shell is involved, so the quotation marks are passed on as part of the argument. Both
    // runs must use the same form.
    const double encrypting = run({QStringLiteral("-er"), QStringLiteral("\"p\""), plain});
    const double decrypting =
        run({QStringLiteral("-dr"), QStringLiteral("\"p\""), plain + QStringLiteral(".crypt")});
    return decrypt ? decrypting : encrypting;
}

// One case in a process of its own, as the child prints it.
struct Round
{
    // A negative value means "not reported" in all four figures; the code that collects rounds
    // leaves such values out.
    double milliseconds = -1;
    double peakMiB = -1;
    double freeze = -1;
    double encryptionFreeze = -1; // the decrypt case's earlier Perform Encrypt
    QString check;
};

// Starts this program again with --case and waits. It does not return an error: a child that
// hangs, crashes or prints nothing useful gives a Round with negative figures and a check other
// than "ok". toolsDir is already resolved, so --installed need not be passed on.
Round runChild(const QString& name, qsizetype size, const QString& shape, const QString& toolsDir,
               int limitSeconds)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--case"), name, QStringLiteral("--size"), QString::number(size),
                 QStringLiteral("--tools"), toolsDir, QStringLiteral("--shape"), shape});
    Round round;
    if (!child.waitForFinished(limitSeconds * 1000)) {
        // kill() only sends the signal; the wait after it lets the process end before the next
        // round starts.
        child.kill();
        child.waitForFinished(-1);
        round.check = QStringLiteral("given up after %1 s").arg(limitSeconds);
        return round;
    }
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        if (line.startsWith("#encryption-freeze "))
            round.encryptionFreeze = line.mid(19).toDouble();
        if (line.startsWith('#'))
            continue;
        // The four fields are the contract with the printf calls of runCase and runBarePaste.
        // Shorter lines, such as the empty piece after the last line break, are skipped.
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 4)
            continue;
        round.milliseconds = fields[0].toDouble();
        round.peakMiB = fields[1].toDouble();
        round.check = QString::fromUtf8(fields[2]);
        round.freeze = fields[3].toDouble();
    }
    // The exit status is not looked at; a child that died before printing is noticed by its
    // missing check.
    if (round.check.isEmpty())
        round.check = QStringLiteral("no figures");
    return round;
}

// The first number of the file, the average over the last minute; -1 when it cannot be read.
double loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return file.readLine().split(' ').value(0).toDouble();
}

// Processes that keep every core busy (`yes` into /dev/null), started here
// and stopped with the benchmark, also when it is killed.
class BusyLoad
{
public:
    // A process that does not start is left out, so size() may be smaller than count. The table
    // shows size(), the number that ran.
    explicit BusyLoad(int count)
    {
        for (int i = 0; i < count; ++i) {
            auto process = std::make_unique<QProcess>();
            process->setStandardOutputFile(QProcess::nullDevice());
            // Runs in the child between fork and exec, where little more than plain system calls
            // is allowed. The setting survives the exec of `yes`.
            process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
            process->start(QStringLiteral("yes"), {});
            if (process->waitForStarted())
                m_processes.push_back(std::move(process));
        }
    }
    ~BusyLoad()
    {
        for (const auto& process : m_processes) {
            process->kill();
            process->waitForFinished();
        }
    }
    qsizetype size() const { return qsizetype(m_processes.size()); }

private:
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

// Rounds to whole milliseconds for display, and shows a negative value, meaning no figure, as a
// dash.
QString milliseconds(double value)
{
    return value < 0 ? QStringLiteral("-") : QStringLiteral("%1 ms").arg(value, 0, 'f', 0);
}

double worst(const QList<double>& values)
{
    return values.isEmpty() ? -1 : *std::max_element(values.begin(), values.end());
}

// The rows of the long-line and busy-machine targets, each beside the figure
// it started from and its target. Returns false when a target is missed or a
// result is wrong.
bool runLongLineRows(const QString& toolsDir, int rounds, int limitSeconds)
{
    const qsizetype oneLineSize = 5 * mebibyte;
    const qsizetype linesSize = 10 * mebibyte;
    const QString oneLine = QStringLiteral("one-line");
    bool allMet = true;
    QStringList problems;
    // Notes a failed check and hands the round back unchanged. Its figures may still enter a row,
    // but a single noted problem makes the function return false.
    const auto keep = [&](const Round& round, const QString& what) {
        if (round.check != QStringLiteral("ok"))
            problems << QStringLiteral("%1: %2").arg(what, round.check);
        return round;
    };

    std::printf("\n| measure | rounds | median | worst round | before | target | load average | "
                "|\n|---|---:|---:|---:|---|---|---|---|\n");
    // Judges by the worst round and not the median, so one slow round misses the target. The
    // comparison uses the unrounded value: 200.4 ms is shown as "200 ms" and still fails.
    const auto row = [&](const QString& measure, const QList<double>& values, const QString& before,
                         double target, const QString& load, bool ratio = false) {
        const double worstValue = worst(values);
        // The test for an empty list is needed: worst() then gives -1, which would lie below every
        // target and pass a row without one measurement.
        const bool met = !values.isEmpty() && worstValue <= target;
        allMet = allMet && met;
        const auto shown = [&](double value) {
            return ratio ? QStringLiteral("%1 ×").arg(value, 0, 'f', 2) : milliseconds(value);
        };
        std::printf("| %s | %lld | %s | %s | %s | ≤ %s | %s | %s |\n", qPrintable(measure),
                    qlonglong(values.size()), qPrintable(shown(median(values))),
                    qPrintable(shown(worstValue)), qPrintable(before),
                    qPrintable(ratio ? QStringLiteral("%1 ×").arg(target, 0, 'f', 1)
                                     : milliseconds(target)),
                    qPrintable(load), met ? "PASS" : "FAIL");
        std::fflush(stdout);
    };
    const auto loadBetween = [](double start, double end) {
        return QStringLiteral("%1 to %2").arg(start, 0, 'f', 1).arg(end, 0, 'f', 1);
    };

    // 5 MiB without a line break: the paste beside a bare view's.
    QList<double> pasteFreezes;
    QList<double> memoryRatios;
    QList<double> ownPeaks;
    QList<double> barePeaks;
    QList<double> bareFreezes;
    double startLoad = loadAverage();
    for (int round = 0; round < rounds; ++round) {
        // The two pastes of a round run one after the other, so that both meet a similar load.
        const Round own =
            keep(runChild(QStringLiteral("paste"), oneLineSize, oneLine, toolsDir, limitSeconds),
                 QStringLiteral("paste"));
        const Round bare = keep(
            runChild(QStringLiteral("bare-paste"), oneLineSize, oneLine, toolsDir, limitSeconds),
            QStringLiteral("bare paste"));
        if (own.freeze >= 0)
            pasteFreezes << own.freeze;
        if (bare.freeze >= 0)
            bareFreezes << bare.freeze;
        // Needs both peaks, as a round given up leaves -1. The ratio is formed within the round:
        // 300 MiB beside 250 MiB gives 1.2, which just meets the target.
        if (own.peakMiB > 0 && bare.peakMiB > 0) {
            memoryRatios << own.peakMiB / bare.peakMiB;
            ownPeaks << own.peakMiB;
            barePeaks << bare.peakMiB;
        }
    }
    const QString pasteLoad = loadBetween(startLoad, loadAverage());
    row(QStringLiteral("5 MiB in one line: paste, longest freeze (a bare view: %1)")
            .arg(milliseconds(median(bareFreezes))),
        pasteFreezes, QStringLiteral("2.2–3.1 s"), 200, pasteLoad);
    row(QStringLiteral("the same: peak memory after the paste / a bare view's (%1 / %2 MiB)")
            .arg(median(ownPeaks), 0, 'f', 0)
            .arg(median(barePeaks), 0, 'f', 0),
        memoryRatios, QStringLiteral("264 MiB"), 1.2, pasteLoad, true);

    // Perform Encrypt on it, then its result pasted back and decrypted: the
    // decrypted line shown in the destination view.
    QList<double> encryptFreezes;
    QList<double> decryptFreezes;
    startLoad = loadAverage();
    for (int round = 0; round < rounds; ++round) {
        const Round encrypting =
            keep(runChild(QStringLiteral("encrypt"), oneLineSize, oneLine, toolsDir, limitSeconds),
                 QStringLiteral("encrypt"));
        // This child encrypts on its own before it decrypts and takes nothing from the child
        // before it, so the two cases fail independently.
        const Round decrypting =
            keep(runChild(QStringLiteral("decrypt"), oneLineSize, oneLine, toolsDir, limitSeconds),
                 QStringLiteral("decrypt"));
        if (encrypting.freeze >= 0)
            encryptFreezes << encrypting.freeze;
        if (decrypting.freeze >= 0)
            decryptFreezes << decrypting.freeze;
    }
    const QString performLoad = loadBetween(startLoad, loadAverage());
    row(QStringLiteral("the same: Perform Encrypt, longest freeze"), encryptFreezes,
        QStringLiteral("0.08 s"), 200, performLoad);
    row(QStringLiteral("the same: Perform Decrypt, the decrypted line shown, longest freeze"),
        decryptFreezes, QStringLiteral("1.1–2.1 s"), 200, performLoad);

    // 10 MiB of lines, Perform Encrypt and Decrypt while two busy processes
    // per core run; the worst Perform of each round.
    QList<double> busyFreezes;
    qsizetype busyCount = 0;
    {
        // On a machine with 8 logical cores this starts 16 processes. The braces bound their life:
        // they are stopped at the end of the block, before the row is printed.
        const BusyLoad busy(2 * QThread::idealThreadCount());
        busyCount = busy.size();
        // Until the load average shows them (it follows in about a minute),
        // for half a minute at most.
        for (int waited = 0; waited < 30 && loadAverage() < double(busyCount); ++waited)
            QThread::sleep(1);
        // Taken again after the wait, so the row shows the load the first round met and not that
        // of an idle machine.
        startLoad = loadAverage();
        for (int round = 0; round < rounds; ++round) {
            const Round encrypting = keep(runChild(QStringLiteral("encrypt"), linesSize,
                                                   QStringLiteral("lines"), toolsDir, limitSeconds),
                                          QStringLiteral("encrypt under load"));
            const Round decrypting = keep(runChild(QStringLiteral("decrypt"), linesSize,
                                                   QStringLiteral("lines"), toolsDir, limitSeconds),
                                          QStringLiteral("decrypt under load"));
            // Three runs count here, because the decrypt child also reports the freeze of its own
            // encryption. Freezes of 120, 90 and 150 ms enter the row as 150. A missing one is -1
            // and cannot win unless all three are missing; then the round is left out.
            const double longest =
                std::max({encrypting.freeze, decrypting.freeze, decrypting.encryptionFreeze});
            if (longest >= 0)
                busyFreezes << longest;
        }
    }
    row(QStringLiteral("10 MiB of lines, Perform with %1 busy processes (2 per core): "
                       "longest freeze")
            .arg(busyCount),
        busyFreezes, QStringLiteral("0.27–0.83 s"), 200, loadBetween(startLoad, loadAverage()));

    for (const QString& problem : std::as_const(problems))
        std::printf("- %s\n", qPrintable(problem));
    std::fflush(stdout);
    return allMet && problems.isEmpty();
}

// One line of the main table: label is printed, name goes to the child as --case and shape as
// --shape.
struct Row
{
    QString label;
    QString name;
    QString shape;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Times large texts in the window's views. Run on the offscreen platform."));
    parser.addHelpOption();
    const QCommandLineOption toolsOption(
        QStringLiteral("tools"),
        QStringLiteral("Folder with CRYPT and SHRED (default: the test build)."),
        QStringLiteral("folder"), QStringLiteral(VORNIK_TEST_TOOLS_DIR));
    const QCommandLineOption sizesOption(
        QStringLiteral("sizes"), QStringLiteral("Sizes in MiB, comma-separated (default 1,10)."),
        QStringLiteral("list"), QStringLiteral("1,10"));
    const QCommandLineOption repsOption(
        QStringLiteral("reps"), QStringLiteral("Repetitions; the best is shown (default 3)."),
        QStringLiteral("n"), QStringLiteral("3"));
    const QCommandLineOption limitOption(
        QStringLiteral("limit"),
        QStringLiteral("Seconds after which a case is given up (default 60)."),
        QStringLiteral("seconds"), QStringLiteral("60"));
    const QCommandLineOption caseOption(
        QStringLiteral("case"), QStringLiteral("Internal: one case."), QStringLiteral("name"));
    const QCommandLineOption sizeOption(QStringLiteral("size"), QStringLiteral("Internal: bytes."),
                                        QStringLiteral("bytes"));
    const QCommandLineOption shapeOption(
        QStringLiteral("shape"), QStringLiteral("Internal: lines, one-line, one-run or one-hex."),
        QStringLiteral("shape"), QStringLiteral("lines"));
    const QCommandLineOption installedOption(
        QStringLiteral("installed"),
        QStringLiteral("Use the build's own CRYPT and SHRED, with the real key derivation."));
    const QCommandLineOption startOption(
        QStringLiteral("start"),
        QStringLiteral("Only compare start-up and idle memory with a bare window."));
    const QCommandLineOption longLinesOption(
        QStringLiteral("long-lines"),
        QStringLiteral("Only the rows of 5 MiB in one line and of 10 MiB on a busy machine."));
    parser.addOptions({toolsOption, sizesOption, repsOption, limitOption, caseOption, sizeOption,
                       shapeOption, installedOption, startOption, longLinesOption});
    parser.process(application);
    // --installed wins over --tools when both are given.
    const QString toolsDir = parser.isSet(installedOption) ? QStringLiteral(VORNIK_TOOLS_DIR)
                                                           : parser.value(toolsOption);

    // Must come before the general case below, since runCase does not know "start" and would
    // refuse it.
    if (parser.value(caseOption) == QStringLiteral("start"))
        return runStart(toolsDir);
    if (parser.isSet(caseOption))
        return runCase(parser.value(caseOption), parser.value(sizeOption).toLongLong(),
                       shapeNamed(parser.value(shapeOption)), toolsDir);

    // Text that is not a number reads as 0, and the maximum turns that, and negative numbers, into
    // 1. At least one round runs, and the limit is at least one second.
    const int reps = std::max(1, parser.value(repsOption).toInt());
    const int limitSeconds = std::max(1, parser.value(limitOption).toInt());
    if (parser.isSet(longLinesOption))
        return runLongLineRows(toolsDir, reps, limitSeconds) ? 0 : 1;

    // Start-up against a bare Qt window with two text views, interleaved.
    {
        // The program to compare with is expected beside this one; if it is not there, no pair is
        // counted and the table shows -1.
        const QString bare =
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("bare-window"));
        QList<double> ratios;
        QList<double> memoryRatios;
        QList<double> bareTimes;
        QList<double> ownTimes;
        QList<double> bareMemory;
        QList<double> ownMemory;
        // At least five pairs even when fewer repetitions are asked for.
        for (int rep = 0; rep < std::max(reps, 5); ++rep) {
            const StartFigures plain = startOf(bare, {});
            const StartFigures own = startOf(QCoreApplication::applicationFilePath(),
                                             {QStringLiteral("--case"), QStringLiteral("start"),
                                              QStringLiteral("--tools"), toolsDir});
            // Leaves out the whole pair if either program did not paint, which keeps the lists
            // equally long and the division below away from zero or negative times.
            if (plain.milliseconds <= 0 || own.milliseconds <= 0)
                continue;
            bareTimes << plain.milliseconds;
            ownTimes << own.milliseconds;
            bareMemory << plain.idleMiB;
            ownMemory << own.idleMiB;
            ratios << own.milliseconds / plain.milliseconds;
            memoryRatios << own.idleMiB / plain.idleMiB;
        }
        std::printf(
            "| start to first paint | bare window (ms) | this window (ms) | ratio | idle: "
            "bare (MiB) | idle: this (MiB) | ratio |\n|---|---:|---:|---:|---:|---:|---:|\n");
        std::printf("| median of %lld | %.0f | %.0f | %.2f | %.1f | %.1f | %.2f |\n",
                    qlonglong(ratios.size()), median(bareTimes), median(ownTimes), median(ratios),
                    median(bareMemory), median(ownMemory), median(memoryRatios));
        // Each best is taken on its own and may come from different pairs, so no ratio is printed
        // for this line.
        std::printf(
            "| best | %.0f | %.0f | | %.1f | %.1f | |\n\n",
            bareTimes.isEmpty() ? -1 : *std::min_element(bareTimes.begin(), bareTimes.end()),
            ownTimes.isEmpty() ? -1 : *std::min_element(ownTimes.begin(), ownTimes.end()),
            bareMemory.isEmpty() ? -1 : *std::min_element(bareMemory.begin(), bareMemory.end()),
            ownMemory.isEmpty() ? -1 : *std::min_element(ownMemory.begin(), ownMemory.end()));
        std::fflush(stdout);
        if (parser.isSet(startOption))
            return 0;
    }

    const QList<Row> rows = {
        {QStringLiteral("set into the view"), QStringLiteral("set"), QStringLiteral("lines")},
        {QStringLiteral("set into the view"), QStringLiteral("set"), QStringLiteral("one-line")},
        {QStringLiteral("set into the view"), QStringLiteral("set"), QStringLiteral("one-run")},
        {QStringLiteral("set into the view"), QStringLiteral("set"), QStringLiteral("one-hex")},
        {QStringLiteral("paste into the view"), QStringLiteral("paste"), QStringLiteral("lines")},
        {QStringLiteral("paste into the view"), QStringLiteral("paste"), QStringLiteral("one-run")},
        {QStringLiteral("read from the view"), QStringLiteral("read"), QStringLiteral("lines")},
        {QStringLiteral("Perform: encrypt"), QStringLiteral("encrypt"), QStringLiteral("lines")},
        {QStringLiteral("Perform: decrypt, after pasting the encrypted text"),
         QStringLiteral("decrypt"), QStringLiteral("lines")},
    };

    std::printf("| case | text | size | median (ms) | best (ms) | longest freeze, median (ms) | "
                "CRYPT alone, median (ms) | window's share, median (ms) | share / CRYPT, median | "
                "peak RSS (MiB) | check |\n");
    std::printf("|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---|\n");
    std::fflush(stdout);
    for (const QString& sizeText : parser.value(sizesOption).split(QLatin1Char(','))) {
        // Sizes may be fractions: "0.5" gives 524288 characters.
        const qsizetype size = qsizetype(sizeText.toDouble() * double(mebibyte));
        for (const Row& row : rows) {
            const bool perform =
                row.name == QStringLiteral("encrypt") || row.name == QStringLiteral("decrypt");
            // Made just for the rows that also time CRYPT alone. The child builds the identical
            // text from the same size and shape, so both work on equal input.
            const QString text = perform ? makeText(size, shapeNamed(row.shape)) : QString();
            QList<double> times;
            QList<double> freezes;
            QList<double> toolTimes;
            QList<double> shares;
            QList<double> shareRatios;
            double peak = 0;
            QString check;
            QStringList notes;
            for (int rep = 0; rep < reps; ++rep) {
                QProcess child;
                child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
                QStringList arguments{QStringLiteral("--case"),  row.name,
                                      QStringLiteral("--size"),  QString::number(size),
                                      QStringLiteral("--tools"), toolsDir};
                arguments << QStringLiteral("--shape") << row.shape;
                child.start(QCoreApplication::applicationFilePath(), arguments);
                if (!child.waitForFinished(limitSeconds * 1000)) {
                    child.kill();
                    child.waitForFinished(-1);
                    check = QStringLiteral("given up after %1 s").arg(limitSeconds);
                    // A case given up once is not tried again, which would cost the full limit
                    // each time. Figures of earlier repetitions stay in the row, and the next row
                    // still runs.
                    break;
                }
                // Stays -1 when the child prints no figures; CRYPT is then not timed, as there
                // would be nothing to subtract from.
                double ms = -1;
                for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
                    if (line.startsWith('#')) {
                        if (!line.startsWith("#encryption-freeze "))
                            notes << QString::fromUtf8(line);
                        continue;
                    }
                    const QList<QByteArray> fields = line.split(' ');
                    if (fields.size() < 4)
                        continue;
                    ms = fields[0].toDouble();
                    times << ms;
                    // The peak is the largest of all repetitions, while the times are reduced to a
                    // median and a best.
                    peak = std::max(peak, fields[1].toDouble());
                    check = QString::fromUtf8(fields[2]);
                    freezes << fields[3].toDouble();
                }
                // CRYPT alone right after the window's run, so that both meet
                // the same load; the share is taken within the pair.
                if (perform && ms >= 0) {
                    const double tool =
                        toolMilliseconds(toolsDir, text, row.name == QStringLiteral("decrypt"));
                    toolTimes << tool;
                    // What remains after CRYPT's own time is the window's work. With 900 ms for
                    // the whole and 600 ms for CRYPT, the share is 300 ms and the ratio 0.5.
                    shares << ms - tool;
                    shareRatios << (ms - tool) / tool;
                }
            }
            const auto figure = [](double value, int decimals = 0) {
                // A negative value, as median() gives for an empty list, becomes a dash.
                return value < 0 ? QStringLiteral("-") : QString::number(value, 'f', decimals);
            };
            const double best =
                times.isEmpty() ? -1 : *std::min_element(times.begin(), times.end());
            std::printf("| %s | %s | %s MiB | %s | %s | %s | %s | %s | %s | %.0f | %s |\n",
                        qPrintable(row.label), qPrintable(row.shape), qPrintable(sizeText),
                        qPrintable(figure(median(times))), qPrintable(figure(best)),
                        qPrintable(figure(median(freezes))),
                        qPrintable(perform ? figure(median(toolTimes)) : QString()),
                        qPrintable(perform ? figure(median(shares)) : QString()),
                        qPrintable(perform ? figure(median(shareRatios), 2) : QString()), peak,
                        qPrintable(check));
            for (const QString& note : std::as_const(notes))
                std::printf("%s\n", qPrintable(note));
            std::fflush(stdout);
        }
    }
    // The table above has no targets and does not affect the exit status; these rows decide it.
    return runLongLineRows(toolsDir, reps, limitSeconds) ? 0 : 1;
}
