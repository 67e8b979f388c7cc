#pragma once

#include "cipher/ToolPaths.h"

#include <functional>
#include <optional>

namespace vornik::app {

class ApplicationController;

struct LaunchOptions
{
    // CRYPT and SHRED; beside the executable when not given.
    std::optional<cipher::ToolPaths> tools;
    // Called once the main window is shown, before the event loop runs.
    std::function<void(ApplicationController&)> afterLaunch;
};

// The whole life of the application, from the command line to the end:
// help and version answered without a display; core dumps off; the folders
// of killed runs removed; the main window; and SIGTERM, SIGINT and SIGHUP
// ending it in order (a running cipher program stopped, its folder removed,
// then the process ends by the same signal). Returns the exit status.
int runApplication(int argc, char* argv[], const LaunchOptions& options = {});

} // namespace vornik::app
