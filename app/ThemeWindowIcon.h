#pragma once

#include <functional>

class QWidget;

namespace vornik::app::ThemeWindowIcon {

// The icon theme's icon for the application, by the application id, where
// the theme has one: it replaces the bundled icon that every window shows
// from the start. Reading the icon theme's index costs about a fifth of the
// window's start, so the theme is asked once the main window has been
// painted for the first time.
//
// Gives the application the main window's (bundled) icon now, and the
// theme's after the window's first paint; `afterLookup`, when given, runs
// right after the theme has been asked, whatever it answered.
void install(QWidget* mainWindow, std::function<void()> afterLookup = {});

} // namespace vornik::app::ThemeWindowIcon
