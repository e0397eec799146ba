// The calls to Shell_NotifyIconA as a test records them, in the native record the shell receives.
#pragma once

#include <string>
#include <vector>

#include "platform/win32/tray_icon.h"

namespace kelvarin::win32 {

struct ShellCall {
    DWORD message;
    NOTIFYICONDATAA record;
};

// Every field of a native record by name, for comparisons that show what differs.
inline std::string Describe(const NOTIFYICONDATAA& r) {
    std::string guid;
    for (std::size_t i = 0; i < sizeof r.guidItem; ++i) {
        guid += std::to_string(reinterpret_cast<const uint8_t*>(&r.guidItem)[i]) + " ";
    }
    return "size " + std::to_string(r.cbSize) + " window " + std::to_string(reinterpret_cast<uintptr_t>(r.hWnd)) +
           " id " + std::to_string(r.uID) + " flags " + std::to_string(r.uFlags) + " callback " +
           std::to_string(r.uCallbackMessage) + " icon " + std::to_string(reinterpret_cast<uintptr_t>(r.hIcon)) +
           " tip [" + r.szTip + "] state " + std::to_string(r.dwState) + "/" + std::to_string(r.dwStateMask) +
           " info [" + r.szInfo + "] timeout " + std::to_string(r.uTimeout) + " title [" + r.szInfoTitle +
           "] infoFlags " + std::to_string(r.dwInfoFlags) + " guid " + guid;
}

inline std::vector<DWORD> MessagesOf(const std::vector<ShellCall>& calls, std::size_t from = 0) {
    std::vector<DWORD> messages;
    for (std::size_t i = from; i < calls.size(); ++i) messages.push_back(calls[i].message);
    return messages;
}

}  // namespace kelvarin::win32
