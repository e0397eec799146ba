/*
 * Turns the program's fixed 504-byte tray record into the NOTIFYICONDATAA of the build's
 * architecture. The 64-bit build translates the size and handles and copies field by field; the
 * 32-bit build copies the serialised bytes whole.
 */
#include "platform/win32/notify_icon_native.h"

#include <cstring>

namespace kelvarin::win32 {
namespace {

// The sizes of the three record versions in the 32-bit layout.
constexpr uint32_t kSizeV1 = 88;
constexpr uint32_t kSizeV2 = 488;
constexpr uint32_t kSizeV3 = NotifyIconRecord::kSize;

}  // namespace

// The shell tells the record's version by its size, so 488 must become the native V2 size, not
// stay 488, where handles are wider.
DWORD NativeNotifyIconDataSize(uint32_t size32) {
    switch (size32) {
        case kSizeV1:
            return NOTIFYICONDATAA_V1_SIZE;
        case kSizeV2:
            return NOTIFYICONDATAA_V2_SIZE;
        case kSizeV3:
            return NOTIFYICONDATAA_V3_SIZE;
        default:
            return size32;
    }
}

#if defined(_WIN64)

NOTIFYICONDATAA ToNativeNotifyIconData(const NotifyIconRecord& record) {
    // Zeroed first, so members newer than the V3 record stay zero.
    NOTIFYICONDATAA native{};
    native.cbSize = NativeNotifyIconDataSize(record.cbSize);
    // Sign-extended: 0xFFFF0001 becomes 0xFFFFFFFFFFFF0001.
    native.hWnd = FromRecordHandle<HWND>(record.hWnd);
    native.uID = record.uID;
    native.uFlags = record.uFlags;
    native.uCallbackMessage = record.uCallbackMessage;
    native.hIcon = FromRecordHandle<HICON>(record.hIcon);
    // This and the asserts below keep each memcpy, sized by the native field, from reading past
    // the record's array.
    static_assert(sizeof native.szTip == NotifyIconRecord::kTipSize);
    std::memcpy(native.szTip, record.szTip.data(), sizeof native.szTip);
    native.dwState = record.dwState;
    native.dwStateMask = record.dwStateMask;
    static_assert(sizeof native.szInfo == NotifyIconRecord::kInfoSize);
    std::memcpy(native.szInfo, record.szInfo.data(), sizeof native.szInfo);
    // Carries uVersion too, which shares this place in both records.
    native.uTimeout = record.uTimeout;
    static_assert(sizeof native.szInfoTitle == NotifyIconRecord::kInfoTitleSize);
    std::memcpy(native.szInfoTitle, record.szInfoTitle.data(), sizeof native.szInfoTitle);
    native.dwInfoFlags = record.dwInfoFlags;
    static_assert(sizeof native.guidItem == 16);
    std::memcpy(&native.guidItem, record.guidItem.data(), sizeof native.guidItem);
    return native;
}

#else

static_assert(NOTIFYICONDATAA_V3_SIZE == NotifyIconRecord::kSize, "the native record is the 504-byte record");

NOTIFYICONDATAA ToNativeNotifyIconData(const NotifyIconRecord& record) {
    NOTIFYICONDATAA native{};
    // Both layouts agree here, so cbSize and the handles need no translation.
    const std::array<uint8_t, NotifyIconRecord::kSize> bytes = record.Bytes();
    std::memcpy(&native, bytes.data(), bytes.size());
    return native;
}

#endif

}  // namespace kelvarin::win32
