// What the driver's two halves (tray_driver.cpp, find_driver.cpp) share: waiting for the program's windows,
// and printing where a control is on the screen for xdotool.
#pragma once

#include <functional>

#include "platform/win32/win32_api.h"

namespace kelvarin::test_driver {

// Whether `done` comes to hold within the seconds, looked at every 50 ms and once at the start.
bool WaitFor(double seconds, const std::function<bool()>& done);

// "control X Y": the control's centre on the screen.
void PrintCentre(HWND control);

// The centre of the parent's button with this caption; "no button" and 1 when it has none (or there is no
// parent).
int PrintButton(HWND parent, const char* caption);

}  // namespace kelvarin::test_driver
