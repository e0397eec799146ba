// The remote window's keys from a Windows key message: the virtual key, the repeat bit and Shift.
#pragma once

#include <optional>

#include "platform/win32/win32_api.h"

namespace kelvarin::win32 {

// The core's key for a WM_KEYDOWN with this virtual key and lParam, Shift (and Ctrl or Alt) held or not; none
// for the keys the window leaves to Windows (Tab, Space, Alt and Ctrl combinations ...).
std::optional<RemoteKeyPress> RemoteKeyFromKeyDown(WPARAM virtualKey, LPARAM lParam, bool shift, bool controlOrAlt);

}  // namespace kelvarin::win32
