// The object behind a window: CreateWindowEx's last argument, kept in the window's user data from
// WM_NCCREATE on. Null for the few messages that come before it.
#pragma once

#include <windows.h>

namespace kelvarin::win32 {

template <typename Owner>
Owner* WindowOwner(HWND window, UINT message, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    return reinterpret_cast<Owner*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

}  // namespace kelvarin::win32
