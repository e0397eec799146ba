#include "platform/win32/notify_icon_native.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace kelvarin::win32 {
namespace {

// A record as it stands for a balloon, every text field used to its last byte.
NotifyIconRecord FilledRecord() {
    NotifyIconRecord r;
    r.cbSize = NotifyIconRecord::kSize;
    r.hWnd = 0x80001234;  // the top bit set: a handle that must come back sign-extended
    r.uID = 123;
    r.uFlags = NIF_INFO;
    r.uCallbackMessage = 512;
    r.hIcon = 0x00450092;
    SetText(r.szTip, std::string(200, 't'));
    r.dwState = 5;
    r.dwStateMask = 6;
    SetText(r.szInfo, std::string(300, 'i'));
    r.uTimeout = 900000;
    SetText(r.szInfoTitle, "Kelvarin :: Error");
    r.dwInfoFlags = NIIF_INFO;
    for (std::size_t i = 0; i < r.guidItem.size(); ++i) r.guidItem[i] = static_cast<uint8_t>(0xA0 + i);
    return r;
}

#if defined(_WIN64)

TEST(NativeNotifyIconData, CopiesEveryFieldIntoTheWiderRecord) {
    const NotifyIconRecord r = FilledRecord();
    const NOTIFYICONDATAA n = ToNativeNotifyIconData(r);
    EXPECT_EQ(n.cbSize, NOTIFYICONDATAA_V3_SIZE);
    EXPECT_EQ(reinterpret_cast<intptr_t>(n.hWnd), static_cast<intptr_t>(static_cast<int32_t>(0x80001234)));
    EXPECT_EQ(n.uID, 123U);
    EXPECT_EQ(n.uFlags, static_cast<UINT>(NIF_INFO));
    EXPECT_EQ(n.uCallbackMessage, 512U);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(n.hIcon), 0x00450092U);
    EXPECT_EQ(std::memcmp(n.szTip, r.szTip.data(), sizeof n.szTip), 0);
    EXPECT_EQ(std::string(n.szTip), std::string(127, 't'));
    EXPECT_EQ(n.dwState, 5U);
    EXPECT_EQ(n.dwStateMask, 6U);
    EXPECT_EQ(std::string(n.szInfo), std::string(255, 'i'));
    EXPECT_EQ(n.uTimeout, 900000U);
    EXPECT_EQ(n.uVersion, 900000U);  // one place, two names
    EXPECT_STREQ(n.szInfoTitle, "Kelvarin :: Error");
    EXPECT_EQ(n.dwInfoFlags, static_cast<DWORD>(NIIF_INFO));
    EXPECT_EQ(std::memcmp(&n.guidItem, r.guidItem.data(), 16), 0);
}

TEST(NativeNotifyIconData, SizesNameTheSameRecordVersion) {
    // 504 is the 32-bit size of the third version, and by chance the 64-bit size of the second.
    EXPECT_EQ(NativeNotifyIconDataSize(504), NOTIFYICONDATAA_V3_SIZE);
    EXPECT_EQ(NativeNotifyIconDataSize(488), NOTIFYICONDATAA_V2_SIZE);
    EXPECT_EQ(NativeNotifyIconDataSize(88), NOTIFYICONDATAA_V1_SIZE);
    EXPECT_EQ(NativeNotifyIconDataSize(0), 0U);  // before the icon was ever added
}

#else

TEST(NativeNotifyIconData, IsThe504ByteRecordByteForByte) {
    const NotifyIconRecord r = FilledRecord();
    const NOTIFYICONDATAA n = ToNativeNotifyIconData(r);
    const auto bytes = r.Bytes();
    EXPECT_EQ(std::memcmp(&n, bytes.data(), bytes.size()), 0);
    EXPECT_EQ(n.cbSize, 504U);
}

#endif

}  // namespace
}  // namespace kelvarin::win32
