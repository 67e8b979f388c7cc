// Times what the window does with large texts: putting a text into the
// source view (as the pipeline sets it, and as a paste inserts it), reading it
// back, and a whole encryption and decryption through the password panel,
// with the peak memory of each. Every case runs in a process of its own, so
// that its peak memory is its own. See bench/README.md.

#include "app/ApplicationController.h"
#include "panels/TextPipeline.h"
#include "panels/VNByPasswordBox.h"

#include <chrono>
#include <cstdio>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <sys/resource.h>

using vornik::app::ApplicationController;

namespace {

constexpr qsizetype mebibyte = 1024 * 1024;

// The shapes of text the views meet.
enum class Shape
{
    Lines,   // prose-like ASCII in lines of about 70 characters
    OneLine, // the same without a single line break
    OneRun,  // base64 without line breaks or spaces (reflowed by a mail program)
    OneHex,  // hexadecimal digits without a break: no place at all to wrap
};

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

QString makeText(qsizetype size, Shape shape)
{
    if (shape == Shape::OneRun || shape == Shape::OneHex) {
        static const char alphabet[] =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        static const char hexDigits[] = "0123456789abcdef";
        QString text(size, Qt::Uninitialized);
        unsigned state = 12345;
        for (QChar& c : text) {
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
    text.reserve(size + 16);
    qsizetype lineLength = 0;
    unsigned state = 12345;
    while (text.size() < size) {
        state = state * 1103515245u + 12345u;
        text += QLatin1String(words[(state >> 16) % std::size(words)]);
        lineLength += 6;
        if (!oneLine && lineLength > 64) {
            text += QLatin1Char('\n');
            lineLength = 0;
        } else {
            text += QLatin1Char(' ');
        }
    }
    text.truncate(size);
    return text;
}

double peakMemoryMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// Lets the window lay out and paint what changed, as the event loop would
// before the user sees it.
void settle(QWidget* window)
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    window->repaint();
}

double millisecondsOf(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

struct Window
{
    explicit Window(const QString& toolsDir)
        : controller(vornik::cipher::ToolPaths::inDirectory(toolsDir))
    {
        controller.applicationDidFinishLaunching();
        settle(controller.mainWindow());
    }

    // Runs the password panel's Perform and returns its duration.
    double perform(const QString& operation)
    {
        vornik::panels::VNByPasswordBox* panel = controller.encryptionByPasswordBox();
        panel->encryptionDecryptionPasswordField()->setText(QStringLiteral("bench password"));
        panel->encryptionDecryptionPasswordPopUpButton()->setCurrentText(operation);
        return millisecondsOf([&] {
            panel->performEncryptDecryptPasswordButton()->click();
            settle(controller.mainWindow());
        });
    }

    ApplicationController controller;
};

// One case; prints "milliseconds peak-MiB [extra]" on standard output.
int runCase(const QString& name, qsizetype size, Shape shape, const QString& toolsDir)
{
    const QString text = makeText(size, shape);
    Window window(toolsDir);
    QPlainTextEdit* source = window.controller.sourceTextView();
    QWidget* mainWindow = window.controller.mainWindow();
    double milliseconds = 0;
    QString check = QStringLiteral("ok");

    if (name == QStringLiteral("set")) {
        milliseconds = millisecondsOf([&] {
            source->setPlainText(text);
            settle(mainWindow);
        });
    } else if (name == QStringLiteral("paste")) {
        QGuiApplication::clipboard()->setText(text);
        milliseconds = millisecondsOf([&] {
            source->paste();
            settle(mainWindow);
        });
        if (vornik::panels::plainTextOf(source) != text)
            check = QStringLiteral("DIFFERS");
    } else if (name == QStringLiteral("read")) {
        source->setPlainText(text);
        settle(mainWindow);
        QString read;
        milliseconds = millisecondsOf([&] { read = vornik::panels::plainTextOf(source); });
        if (read != text)
            check = QStringLiteral("DIFFERS");
    } else if (name == QStringLiteral("encrypt") || name == QStringLiteral("decrypt")) {
        source->setPlainText(text);
        settle(mainWindow);
        const double encrypting = window.perform(QStringLiteral("Encrypt"));
        if (name == QStringLiteral("encrypt")) {
            milliseconds = encrypting;
        } else {
            // The encrypted text pasted back into the source view, then decrypted.
            const QString encrypted =
                vornik::panels::plainTextOf(window.controller.destinationTextView());
            QGuiApplication::clipboard()->setText(encrypted);
            source->selectAll();
            const double pasting = millisecondsOf([&] {
                source->paste();
                settle(mainWindow);
            });
            milliseconds = window.perform(QStringLiteral("Decrypt"));
            std::printf("# paste of the encrypted text (%lld characters): %.1f ms\n",
                        qlonglong(encrypted.size()), pasting);
        }
        const QString result = vornik::panels::plainTextOf(window.controller.destinationTextView());
        if (name == QStringLiteral("decrypt") ? result != text
                                              : !result.startsWith(QStringLiteral("Salted")))
            check = QStringLiteral("WRONG RESULT");
    } else {
        std::fprintf(stderr, "unknown case %s\n", qPrintable(name));
        return 2;
    }
    std::printf("%.1f %.1f %s\n", milliseconds, peakMemoryMiB(), qPrintable(check));
    return 0;
}

// The time CRYPT alone takes on the same text, to tell it from the window's.
double toolMilliseconds(const QString& toolsDir, const QString& text, bool decrypt)
{
    QTemporaryDir dir(QStringLiteral("/dev/shm/text-views-XXXXXX"));
    const QString plain = dir.filePath(QStringLiteral("VRNKSource"));
    QFile file(plain);
    file.open(QIODevice::WriteOnly);
    file.write(text.toLatin1());
    file.close();
    const QString crypt = QDir(toolsDir).filePath(QStringLiteral("CRYPT"));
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
    const double encrypting = run({QStringLiteral("-er"), QStringLiteral("\"p\""), plain});
    const double decrypting =
        run({QStringLiteral("-dr"), QStringLiteral("\"p\""), plain + QStringLiteral(".crypt")});
    return decrypt ? decrypting : encrypting;
}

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
    parser.addOptions(
        {toolsOption, sizesOption, repsOption, limitOption, caseOption, sizeOption, shapeOption});
    parser.process(application);
    const QString toolsDir = parser.value(toolsOption);

    if (parser.isSet(caseOption))
        return runCase(parser.value(caseOption), parser.value(sizeOption).toLongLong(),
                       shapeNamed(parser.value(shapeOption)), toolsDir);

    const int reps = std::max(1, parser.value(repsOption).toInt());
    const int limitSeconds = std::max(1, parser.value(limitOption).toInt());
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

    std::printf(
        "| case | text | size | best (ms) | CRYPT alone (ms) | window's share (ms) | peak RSS "
        "(MiB) | check |\n");
    std::printf("|---|---|---:|---:|---:|---:|---:|---|\n");
    std::fflush(stdout);
    for (const QString& sizeText : parser.value(sizesOption).split(QLatin1Char(','))) {
        const qsizetype size = qsizetype(sizeText.toDouble() * double(mebibyte));
        for (const Row& row : rows) {
            double best = -1;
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
                    break;
                }
                for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
                    if (line.startsWith('#')) {
                        if (rep == 0)
                            notes << QString::fromUtf8(line);
                        continue;
                    }
                    const QList<QByteArray> fields = line.split(' ');
                    if (fields.size() < 3)
                        continue;
                    const double ms = fields[0].toDouble();
                    best = best < 0 ? ms : std::min(best, ms);
                    peak = std::max(peak, fields[1].toDouble());
                    check = QString::fromUtf8(fields[2]);
                }
            }
            QString tool = QStringLiteral("");
            QString share = QStringLiteral("");
            if (best >= 0 &&
                (row.name == QStringLiteral("encrypt") || row.name == QStringLiteral("decrypt"))) {
                const QString text = makeText(size, shapeNamed(row.shape));
                double toolBest = -1;
                for (int rep = 0; rep < reps; ++rep) {
                    const double ms =
                        toolMilliseconds(toolsDir, text, row.name == QStringLiteral("decrypt"));
                    toolBest = toolBest < 0 ? ms : std::min(toolBest, ms);
                }
                tool = QString::number(toolBest, 'f', 0);
                share = QString::number(best - toolBest, 'f', 0);
            }
            std::printf("| %s | %s | %s MiB | %s | %s | %s | %.0f | %s |\n", qPrintable(row.label),
                        qPrintable(row.shape), qPrintable(sizeText),
                        qPrintable(best < 0 ? QStringLiteral("-") : QString::number(best, 'f', 0)),
                        qPrintable(tool), qPrintable(share), peak, qPrintable(check));
            for (const QString& note : std::as_const(notes))
                std::printf("%s\n", qPrintable(note));
            std::fflush(stdout);
        }
    }
    return 0;
}
