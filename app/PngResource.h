#pragma once

#include <QImage>
#include <QString>

namespace vornik::app {

// Reads a PNG file (one of the application's resources or of the toolkit's)
// with the toolkit's built-in PNG reader alone. A reader left to find out
// the format for itself first loads every image plugin installed and asks
// each whether it knows the file, which the window's start does not need:
// everything it draws at start is PNG. A null image when the file cannot be
// read as PNG.
QImage readPngResource(const QString& path);

} // namespace vornik::app
