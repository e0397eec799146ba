// A sleep or shutdown held from inside the system's message: the core's event loop goes on (the TV link's
// socket, its timers and jobs, and the App's waiting events) while nothing of the user's is dispatched, until
// the core lets the PC go or the bound has passed.
#pragma once

#include <functional>

#include "platform/win32/win32_api.h"

namespace kelvarin::win32 {

// The windows whose messages run the core's loop: the loop's own, and the one whose wake message has the App's
// waiting events delivered.
struct LoopWindows {
    HWND loop = nullptr;
    HWND events = nullptr;
    UINT wakeMessage = 0;
};

// Dispatches those messages alone until `released` holds or `boundMs` have passed; false at the bound.
bool ServeLoopUntil(const LoopWindows& windows, const std::function<bool()>& released, DWORD boundMs);

}  // namespace kelvarin::win32
