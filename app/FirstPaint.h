#pragma once

#include <functional>

class QWidget;

namespace vornik::app {

// Runs `action` once, when the widget gets its first paint event (before
// that paint is done); the watch goes with the widget.
void whenFirstPainted(QWidget* widget, std::function<void()> action);

} // namespace vornik::app
