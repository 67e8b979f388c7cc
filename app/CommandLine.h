#pragma once

#include "cipher/CipherDirection.h"

#include <optional>
#include <QString>
#include <QStringList>

class QCommandLineParser;

namespace vornik::app {

// Names the application, its version and its desktop entry to Qt, for the
// command line, the window titles and the session.
void setApplicationIdentity();

// The options the application understands: --help, --help-all, --version,
// --encrypt, --decrypt and any number of FILEs, in the user's language.
void describeCommandLine(QCommandLineParser& parser);

// What a command line asks for, decided from the arguments alone, before the
// window system is needed: a command line the window would refuse is
// refused the same way without a display.
struct LaunchRequest
{
    enum class Action
    {
        OpenWindow, // also for --help-all, whose list of the toolkit's
                    // options exists only once the window system is there
        ShowHelp,
        ShowVersion,
        Refuse,
    };
    Action action = Action::OpenWindow;
    QStringList files; // OpenWindow: the FILEs given, in order
    QString refusal;   // Refuse: why, one line for standard error
    // OpenWindow: --encrypt or --decrypt; without either the FILEs' names
    // decide.
    std::optional<cipher::CipherDirection> direction;
};

// Reads a command line as QCoreApplication::arguments() holds it (the
// program first). Qt's own window options (-platform NAME, -reverse,
// -style=NAME, ...) are the toolkit's, which takes them itself: they are
// neither options of ours nor FILEs.
[[nodiscard]] LaunchRequest readCommandLine(const QStringList& arguments);

// The process's arguments, decoded as Qt decodes them.
[[nodiscard]] QStringList argumentsOf(int argc, char* argv[]);

// Answers a command line that needs no window (help, version, a refusal)
// on standard output or standard error, in the user's language, and ends
// the process: status 0, or 1 for a refusal.
[[noreturn]] void answerWithoutWindow(int argc, char* argv[]);

} // namespace vornik::app
