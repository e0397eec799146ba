#pragma once

#include <string>

#include "core/app/command_line.h"
#include "core/platform.h"

namespace kelvarin {

// True when a display answers (see DisplayReachable), asked once the module is loaded: the X library is then
// already in the process as Qt's, so the question loads and unloads no library of its own.
bool DesktopReachable();

// Loads the Qt host (kelvarin-qt.so) and runs it with the program's arguments (only plain C values cross
// into the module: it reads them itself); where it cannot be found, says so and goes on with the console
// host and the `request` read from them, so that commands from the command line still work.
int RunDesktopOrConsole(int argc, char** argv, const CommandLineRequest& request);

// Shows one message box through the module, when a display answers and the module is there; false
// otherwise. `program` is the program's argv[0].
bool ShowBoxOnDesktop(const char* program, const std::string& text, const std::string& title, BoxIcon icon);

}  // namespace kelvarin
