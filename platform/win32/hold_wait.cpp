#include "platform/win32/hold_wait.h"

namespace kelvarin::win32 {
namespace {

// Messages sent from other threads are handled inside PeekMessage, whatever its filter.
bool DispatchOne(HWND window, UINT first, UINT last) {
    MSG msg{};
    if (!PeekMessageA(&msg, window, first, last, PM_REMOVE)) return false;
    DispatchMessageA(&msg);
    return true;
}

}  // namespace

bool ServeLoopUntil(const LoopWindows& windows, const std::function<bool()>& released, DWORD boundMs) {
    const ULONGLONG end = GetTickCount64() + boundMs;
    while (!released()) {
        const ULONGLONG now = GetTickCount64();
        if (now >= end) return false;
        // Input left queued for later does not end the wait again: only what is new since the last look does.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now),
                                  QS_POSTMESSAGE | QS_TIMER | QS_SENDMESSAGE);
        while (!released() && (DispatchOne(windows.loop, 0, 0) ||
                               DispatchOne(windows.events, windows.wakeMessage, windows.wakeMessage))) {
        }
    }
    return true;
}

}  // namespace kelvarin::win32
