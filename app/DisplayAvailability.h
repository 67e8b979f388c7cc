#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace vornik::app {

// Whether the window system the toolkit will try can possibly be reached,
// decided from the command line and the environment alone, before any of
// the toolkit's platform code runs. X11 needs DISPLAY (or -display NAME),
// Wayland WAYLAND_DISPLAY, WAYLAND_SOCKET or the default socket wayland-0 in
// XDG_RUNTIME_DIR. A platform that needs no display (offscreen, eglfs, vnc,
// ...) is the toolkit's to judge and always counts as reachable.
[[nodiscard]] bool displayMayBeReachable(const QStringList& arguments,
                                         const QProcessEnvironment& environment);

// The one line standard error gets when no display can be reached, in the
// language of the catalogues installed.
[[nodiscard]] QString noDisplayMessage();

// Says noDisplayMessage() on standard error, in the user's language, and
// ends the process with status 1.
[[noreturn]] void refuseForWantOfDisplay(int argc, char* argv[]);

// Held while the application object is made: should the toolkit find no
// display after all (DISPLAY names a server that is not running), its
// platform messages and its abort are replaced by noDisplayMessage() and
// status 1. Other messages meanwhile are held and passed on once the guard
// ends.
class DisplayFailureGuard
{
public:
    DisplayFailureGuard();
    ~DisplayFailureGuard();
    DisplayFailureGuard(const DisplayFailureGuard&) = delete;
    DisplayFailureGuard& operator=(const DisplayFailureGuard&) = delete;
};

} // namespace vornik::app
