#include "platform/win32/message_pump.h"

#include <cmath>

namespace kelvarin::win32 {

void MessagePump::Dispatch(MSG& msg) {
    if (dialog_ != nullptr && IsDialogMessageA(dialog_, &msg)) return;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
}

void MessagePump::DispatchPending() {
    MSG msg{};
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Keep it for the main loop, which ends on it.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        Dispatch(msg);
    }
}

void MessagePump::WaitAndDispatch(double seconds) {
    const double ms = std::ceil(seconds * 1000.0);
    const DWORD timeout = ms <= 0 ? 0 : ms >= INFINITE ? INFINITE - 1 : static_cast<DWORD>(ms);
    // MWMO_INPUTAVAILABLE: also wake for messages that were already queued but not yet looked at.
    MsgWaitForMultipleObjectsEx(0, nullptr, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    DispatchPending();
}

int MessagePump::Run() {
    MSG msg{};
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) Dispatch(msg);
    return static_cast<int>(msg.wParam);
}

}  // namespace kelvarin::win32
