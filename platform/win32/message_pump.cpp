/*
 * Offers each message to the filter, then to the dialog window's key handling, and dispatches what
 * neither of them took.
 */
#include "platform/win32/message_pump.h"

namespace kelvarin::win32 {

int MessagePump::Run() {
    MSG msg{};
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        if (filter_ && filter_(msg)) continue;
        if (dialog_ != nullptr && IsDialogMessageA(dialog_, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return static_cast<int>(msg.wParam);
}

}  // namespace kelvarin::win32
