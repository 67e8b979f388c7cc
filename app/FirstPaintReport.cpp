/*
 * Hooks a one-line report of time and size onto the window's first paint, if the environment asks.
 */
#include "app/FirstPaintReport.h"

#include "app/FirstPaint.h"

#include <cstdio>
#include <ctime>
#include <QWidget>

namespace vornik::app::FirstPaintReport {

void attachIfRequested(QWidget* window)
{
    if (!qEnvironmentVariableIsSet("VORNIK_REPORT_FIRST_PAINT"))
        return;
    whenFirstPainted(window, [window] {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const QSize size = window->size();
        std::printf("painted %lld %dx%d\n",
                    static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec, size.width(),
                    size.height());
        // Into a pipe, standard output is buffered; unflushed, the line could wait until the
        // program exits.
        std::fflush(stdout);
    });
}

} // namespace vornik::app::FirstPaintReport
