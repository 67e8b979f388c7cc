#include "app/FirstPaintReport.h"

#include <cstdio>
#include <ctime>
#include <QEvent>
#include <QWidget>

namespace vornik::app {

FirstPaintReport::FirstPaintReport(QObject* parent) : QObject(parent) {}

void FirstPaintReport::attachIfRequested(QWidget* window)
{
    if (!qEnvironmentVariableIsSet("VORNIK_REPORT_FIRST_PAINT"))
        return;
    window->installEventFilter(new FirstPaintReport(window));
}

bool FirstPaintReport::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const QSize size = static_cast<QWidget*>(watched)->size();
        std::printf("painted %lld %dx%d\n",
                    static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec, size.width(),
                    size.height());
        std::fflush(stdout);
        watched->removeEventFilter(this);
        deleteLater();
    }
    return false;
}

} // namespace vornik::app
