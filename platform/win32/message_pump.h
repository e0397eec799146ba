// The program's message loop. The settings window keeps its dialog keys (Tab, Enter, Escape, access keys)
// here; the modal dialogs and the menu run loops of their own.
#pragma once

#include "platform/win32/win32_api.h"

namespace kelvarin::win32 {

class MessagePump {
public:
    // The window whose dialog keys are handled; none until it exists.
    void SetDialogWindow(HWND window) { dialog_ = window; }

    // Dispatches until WM_QUIT; gives its exit code.
    int Run();

private:
    HWND dialog_ = nullptr;
};

}  // namespace kelvarin::win32
