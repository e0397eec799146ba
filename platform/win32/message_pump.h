// The program's message loop. The settings window keeps its dialog keys (Tab, Enter, Escape, access keys)
// here; another window may take its messages first (the remote window its keys). The modal dialogs and the
// menu run loops of their own.
#pragma once

#include <functional>
#include <utility>

#include "platform/win32/win32_api.h"

namespace kelvarin::win32 {

class MessagePump {
public:
    // The window whose dialog keys are handled; none until it exists.
    void SetDialogWindow(HWND window) { dialog_ = window; }
    // Sees each message first; true: it was taken, and goes no further.
    void SetFilter(std::function<bool(MSG&)> filter) { filter_ = std::move(filter); }

    // Dispatches until WM_QUIT; gives its exit code.
    int Run();

private:
    HWND dialog_ = nullptr;
    std::function<bool(MSG&)> filter_;
};

}  // namespace kelvarin::win32
