// The 504-byte tray record as Shell_NotifyIconA takes it on this build's architecture.
#pragma once

#include "platform/win32/notify_icon_record.h"
#include "platform/win32/win32_api.h"

namespace kelvarin::win32 {

// The record keeps window and icon handles in 32 bits, as the shell's 32-bit record does. User handles fit:
// 64-bit Windows keeps them valid when truncated to 32 bits and sign-extended back.
template <typename Handle>
Handle FromRecordHandle(uint32_t handle) {
    return reinterpret_cast<Handle>(static_cast<intptr_t>(static_cast<int32_t>(handle)));
}

inline uint32_t ToRecordHandle(const void* handle) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle));
}

// 32-bit Windows reads the record as it is; 64-bit Windows has wider handles and other offsets,
// so the fields are copied one by one and cbSize names the same version of the native record.
NOTIFYICONDATAA ToNativeNotifyIconData(const NotifyIconRecord& record);

// The native size of the record version whose 32-bit size is given; other values pass unchanged.
DWORD NativeNotifyIconDataSize(uint32_t size32);

}  // namespace kelvarin::win32
