// "kelvarin.exe /EXIT": how the installer ends a running Kelvarin before it removes or replaces the
// program's file, which Windows will not do while the file runs. The running copy's settings window
// answers a registered message as the "Exit" button is answered, so Kelvarin.ini is saved when
// "Save settings" is ticked.
#pragma once

#include <string>

#include "platform/win32/win32_api.h"

namespace kelvarin::win32 {

// The message that a running Kelvarin's settings window answers by exiting.
UINT ExitRequestMessage();

// Whether the program's arguments are "/EXIT" alone, in any case, with blanks around it.
bool IsExitRequest(const std::string& arguments);

// Asks every Kelvarin started from this program's own file to exit and waits a few seconds for them
// to end; copies elsewhere keep running. 0 when none is left, 1 when one did not end in time.
int RequestExitOfRunningCopies();

}  // namespace kelvarin::win32
