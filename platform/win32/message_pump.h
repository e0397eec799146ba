// The program's one message queue: every loop that dispatches it goes through here, so that
// the settings window keeps its dialog keys (Tab, Enter, Escape, access keys) in all of them.
#pragma once

#include "platform/win32/win32_api.h"

namespace kelvarin::win32 {

class MessagePump {
public:
    // The window whose dialog keys are handled; none until it exists.
    void SetDialogWindow(HWND window) { dialog_ = window; }

    // Dispatches what is queued now and returns.
    void DispatchPending();
    // Sleeps until a message arrives or the time is up, then dispatches what is queued.
    void WaitAndDispatch(double seconds);
    // Dispatches until WM_QUIT; gives its exit code.
    int Run();

private:
    void Dispatch(MSG& msg);

    HWND dialog_ = nullptr;
};

}  // namespace kelvarin::win32
