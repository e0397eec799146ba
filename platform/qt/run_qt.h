// The program on a desktop: Qt's application, the host, the settings window's form and the event loop.
#pragma once

namespace kelvarin::qt {

// Does not return once the program has ended through the core; its result is the exit status otherwise.
int RunQt(int argc, char** argv);

}  // namespace kelvarin::qt
