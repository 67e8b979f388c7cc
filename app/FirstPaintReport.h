#pragma once

class QWidget;

namespace vornik::app::FirstPaintReport {

// For measuring the start: when the environment variable
// VORNIK_REPORT_FIRST_PAINT is set, prints "painted <nanoseconds> <W>x<H>"
// (the monotonic clock, and the window's size without its frame) to
// standard output at the window's first paint, so that a yardstick window
// can be given the same size. Without the variable nothing is installed and
// the window pays nothing.
void attachIfRequested(QWidget* window);

} // namespace vornik::app::FirstPaintReport
