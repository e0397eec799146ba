// A window's text as 8-bit text in the system's character set.
#pragma once

#include <string>

#include "platform/win32/win32_api.h"

namespace kelvarin::win32 {

inline std::string WindowText(HWND window) {
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(window)) + 1, '\0');
    const int n = GetWindowTextA(window, text.data(), static_cast<int>(text.size()));
    text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return text;
}

}  // namespace kelvarin::win32
