// The channel-number prompt: a small modal dialog with a text field, OK and Cancel.
#pragma once

#include <string>

#include "platform/win32/win32_api.h"

namespace kelvarin::win32 {

struct InputBoxRequest {
    std::string prompt;
    std::string title;
    std::string defaultText;
    POINT topLeft{};  // screen pixels
};

// Runs the dialog; gives the text entered, or empty text when it was cancelled.
std::string RunInputBox(HINSTANCE instance, HWND owner, const InputBoxRequest& request);

}  // namespace kelvarin::win32
