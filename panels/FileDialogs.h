#pragma once

#include <QString>

class QFileDialog;
class QWidget;

namespace vornik::panels {

// A file dialog of the window's, starting in the home folder. Qt's own dialog
// writes the folders it visited to its settings (QtProject.conf) when it goes;
// these are removed again, so that no folder a file was chosen in stays on
// disk after the dialog.
QFileDialog* newFileDialog(QWidget* parent, const QString& title);

} // namespace vornik::panels
