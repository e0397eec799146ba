// The program on a desktop: Qt's application, the host, the settings window's form and the event loop.
#pragma once

namespace kelvarin::qt {

// The application's settings, made once a QApplication exists: for the host, and for a box shown alone.
void PrepareApplication();

// Does not return once the program has ended through the core; its result is the exit status otherwise.
int RunQt(int argc, char** argv);

}  // namespace kelvarin::qt
