/*
 * Polls a condition against a tick-count deadline and prints screen positions as single lines of
 * text; PrintButton looks its control up first and leaves the position to PrintCentre.
 */
#include "tests/win32/driver_support.h"

#include <cstdio>

namespace kelvarin::test_driver {

namespace {
constexpr DWORD kPollMs = 50;
}  // namespace

bool WaitFor(double seconds, const std::function<bool()>& done) {
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(seconds * 1000);
    for (;;) {
        // Tested before the deadline, so zero seconds still give one look, and the condition is
        // looked at again after the last sleep.
        if (done()) return true;
        if (GetTickCount64() >= end) return false;
        Sleep(kPollMs);
    }
}

void PrintCentre(HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    std::printf("control %ld %ld\n", (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

int PrintButton(HWND parent, const char* caption) {
    // A null parent is caught first, because FindWindowExA would take it as the desktop and search
    // the top-level windows.
    HWND button = parent == nullptr ? nullptr : FindWindowExA(parent, nullptr, "Button", caption);
    if (button == nullptr) {
        std::printf("no button \"%s\"\n", caption);
        return 1;
    }
    PrintCentre(button);
    return 0;
}

}  // namespace kelvarin::test_driver
