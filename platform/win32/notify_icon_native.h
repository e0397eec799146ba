// The core's 504-byte tray record as Shell_NotifyIconA takes it on this build's architecture.
#pragma once

#include "platform/win32/win32_api.h"

namespace kelvarin::win32 {

// 32-bit Windows reads the record as it is; 64-bit Windows has wider handles and other offsets,
// so the fields are copied one by one and cbSize names the same version of the native record.
NOTIFYICONDATAA ToNativeNotifyIconData(const NotifyIconData& record);

// The native size of the record version whose 32-bit size is given; other values pass unchanged.
DWORD NativeNotifyIconDataSize(uint32_t size32);

bool SendToShell(uint32_t message, const NotifyIconData& record);

}  // namespace kelvarin::win32
