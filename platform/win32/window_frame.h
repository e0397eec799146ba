// What the program's top-level windows share: their class, their size for a client area at a screen's dots per
// inch, and the tooltips of their controls.
#pragma once

#include <cstdint>

#include "platform/win32/win32_api.h"

namespace kelvarin::win32 {

// The program's icon (the small one as the icon file draws it), the arrow, the dialog face.
void RegisterProgramWindowClass(HINSTANCE instance, HICON programIcon, WNDPROC procedure, const char* className);

// Sizes the window so that its client area is this big (pixels at 96 dots per inch) at `dpi`; at `suggested`'s
// top-left when given (the rectangle of WM_DPICHANGED), else where it is.
void FitWindowToClient(HWND window, int clientWidth, int clientHeight, DWORD style, DWORD exStyle, uint32_t dpi,
                       const RECT* suggested);

// A tooltip window for the controls of `parent`, and the tip of one of them; `text` must live as long as the tip.
HWND MakeTooltipWindow(HWND parent, HINSTANCE instance);
void AddTooltip(HWND tooltips, HWND parent, HWND control, const char* text);

}  // namespace kelvarin::win32
