// The settings window's controls as the tests look them up: by their text, and where they are in the window.
#pragma once

#include "platform/win32/window_text.h"

namespace kelvarin::win32 {

inline HWND ChildWithText(HWND parent, const char* text) {
    for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        if (WindowText(child) == text) return child;
    }
    return nullptr;
}

// The control's rectangle in the window's client coordinates.
inline RECT PlaceIn(HWND window, HWND control) {
    RECT place{};
    GetWindowRect(control, &place);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&place), 2);
    return place;
}

}  // namespace kelvarin::win32
