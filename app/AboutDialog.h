#pragma once

#include <QString>

class QMenu;
class QMenuBar;
class QWidget;

namespace vornik::app {

// The text of Help > About: the version, and the libraries with their
// licences.
QString aboutText();

// Opens the About box window-modal on the window; it goes when closed.
void showAboutDialog(QWidget* window);

// Adds the Help menu, with About, to the window's menu bar.
QMenu* addHelpMenu(QMenuBar* menuBar, QWidget* window);

} // namespace vornik::app
