#pragma once

#include <optional>
#include <QString>
#include <QStringList>

class QCommandLineParser;

namespace vornik::app {

// Names the application, its version and its desktop entry to Qt, for the
// command line, the window titles and the session.
void setApplicationIdentity();

// The options the application understands: --help, --help-all, --version,
// and any number of FILEs, in the user's language.
void describeCommandLine(QCommandLineParser& parser);

// The FILEs of the processed command line, in their order.
QStringList fileArguments(const QCommandLineParser& parser);

// Whether the command line asks only for text on standard output (--help or
// --version), which needs no display. Decided before the application object
// exists, from whole arguments only: Qt's own options (-reverse,
// -platformtheme) must not read as compacted -v or -h.
bool asksOnlyForText(int argc, char* argv[]);

// Prints the help or the version without a display and ends the process.
[[noreturn]] void answerWithoutWindow(int argc, char* argv[]);

} // namespace vornik::app
