// picTray: a hidden child window of the settings window with its own procedure. It is the tray
// record's hWnd, so the shell's callbacks arrive here as WM_MOUSEMOVE with the event number in the
// low word of lParam, which the core reads as the X coordinate of a mouse move.
#pragma once

#include "platform/win32/win32_api.h"

namespace kelvarin::win32 {

void RegisterTrayWindowClass(HINSTANCE instance);

// From here on the tray callbacks go to the form.
void AttachTrayWindow(HWND trayWindow, frmMain& form);

// A restarted shell has forgotten the icon: the record goes to it again as a new icon.

}  // namespace kelvarin::win32
