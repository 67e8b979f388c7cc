#pragma once

// What window tests need to know of the window system they run on.
//
// waitUntilActive waits until a window has the keyboard focus, on X11 and on Wayland alike.
// QTest::qWaitForWindowActive needs a platform that lets a client activate
// its window; Qt's Wayland platform does not claim that (the compositor
// decides), and the wait then returns once the window is merely exposed,
// before any widget has the focus. A window that the compositor activates
// (a new one, as every compositor does by default) becomes the application's
// active window a moment later, once Qt has heard back from the compositor
// (the platform window says it is active before that, so isActiveWindow()
// is true too early); this waits for that moment.

#include <QApplication>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>

namespace window_test {

[[nodiscard]] inline bool waitUntilActive(QWidget* window, int timeoutMs = 5000)
{
    if (!QTest::qWaitForWindowExposed(window, timeoutMs))
        return false;
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window->window(); },
                           timeoutMs);
}

// True on Wayland, where a client neither chooses nor learns its windows'
// places on the screen: the compositor places them.
[[nodiscard]] inline bool onWayland()
{
    return QGuiApplication::platformName() == QLatin1String("wayland");
}

} // namespace window_test
