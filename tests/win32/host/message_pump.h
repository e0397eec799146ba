// The program's message loop as the tests run it: for a time, or until what they wait for has happened.
#pragma once

#include <functional>

#include "platform/win32/win32_api.h"

namespace kelvarin::win32 {

// What becomes of the messages already queued once `done` holds: dispatched, so that a call they should not
// make shows; or left queued, for a test of what is on its way at that moment.
enum class AfterDone { DispatchQueued, LeaveQueued };

// Dispatches messages as the program's loop does, for `ms` milliseconds or until `done`; false on the time
// running out.
inline bool PumpUntil(const std::function<bool()>& done, DWORD ms, AfterDone after = AfterDone::DispatchQueued) {
    const ULONGLONG end = GetTickCount64() + ms;
    while (!done()) {
        if (GetTickCount64() >= end) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        MSG msg{};
        while ((after == AfterDone::DispatchQueued || !done()) && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    return true;
}

}  // namespace kelvarin::win32
