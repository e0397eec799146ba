// The application's settings that every Qt entry of the program makes once a QApplication exists.
#pragma once

namespace kelvarin::qt {

// For the host, and for a box shown alone.
void PrepareApplication();

}  // namespace kelvarin::qt
