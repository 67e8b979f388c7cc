// The yardstick for the window's start: a bare Qt main window with two text
// views, nothing else. Prints "painted" at its first paint and its resident
// memory (MiB) half a second later, then quits. With --stay it prints
// "painted <nanoseconds>" (the monotonic clock) instead and stays open until
// it is ended, as the application does with VORNIK_REPORT_FIRST_PAINT; the
// startup benchmark reads its memory itself. --size WxH gives the window
// that size without its frame (default 640x480), so that its backing store
// is as large as the application's. See README.md.

#include "ResidentMemory.h"

#include <cstdio>
#include <ctime>
#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

class FirstPaint : public QObject
{
public:
    explicit FirstPaint(bool stay) : m_stay(stay) {}

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            if (m_stay) {
                timespec now{};
                clock_gettime(CLOCK_MONOTONIC, &now);
                std::printf("painted %lld\n",
                            static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
                std::fflush(stdout);
                return false;
            }
            std::printf("painted\n");
            std::fflush(stdout);
            QTimer::singleShot(500, [] {
                std::printf("%.1f\n", residentMemoryMiB());
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    const bool m_stay;
    bool m_painted = false;
};

// The value of --size WxH, else 640x480; an invalid size is none.
QSize requestedSize(const QStringList& arguments)
{
    const qsizetype at = arguments.indexOf(QStringLiteral("--size"));
    if (at < 0)
        return {640, 480};
    const QStringList sides = arguments.value(at + 1).split(QLatin1Char('x'));
    bool widthRead = false;
    bool heightRead = false;
    const QSize size(sides.value(0).toInt(&widthRead), sides.value(1).toInt(&heightRead));
    return sides.size() == 2 && widthRead && heightRead && !size.isEmpty() ? size : QSize();
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    const QSize size = requestedSize(QCoreApplication::arguments());
    if (!size.isValid()) {
        std::fprintf(stderr, "bare-window: --size takes WIDTHxHEIGHT, such as 900x700\n");
        return 2;
    }
    QMainWindow window;
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->addWidget(new QPlainTextEdit);
    layout->addWidget(new QPlainTextEdit);
    window.setCentralWidget(central);
    FirstPaint firstPaint(QCoreApplication::arguments().contains(QStringLiteral("--stay")));
    window.installEventFilter(&firstPaint);
    window.resize(size);
    window.show();
    return QApplication::exec();
}
