#pragma once

namespace kelvarin {

// Loads the Qt host (kelvarin-qt.so) and runs it; where it cannot be found, says so and goes on with the
// console host, so that commands from the command line still work.
int RunDesktopOrConsole(int argc, char** argv);

}  // namespace kelvarin
