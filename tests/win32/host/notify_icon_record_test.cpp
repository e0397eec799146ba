// The 504-byte record as the shell reads it: every field at its offset, little-endian, texts cut to keep
// their NUL.
#include "platform/win32/notify_icon_record.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvarin::win32 {
namespace {

using RecordBytes = std::array<uint8_t, NotifyIconRecord::kSize>;

// Builds the value from single bytes, lowest first, so the check does not depend on how the test's
// own processor orders them: 04 03 02 01 gives 0x01020304. Each byte is widened to unsigned before
// its shift, since 0xA1 shifted by 24 as an int would run into the sign bit.
uint32_t U32At(const RecordBytes& b, std::size_t offset) {
    return static_cast<uint32_t>(b[offset]) | static_cast<uint32_t>(b[offset + 1]) << 8 |
           static_cast<uint32_t>(b[offset + 2]) << 16 | static_cast<uint32_t>(b[offset + 3]) << 24;
}

// The NUL-ended text of a field; the field must hold its NUL.
std::string TextAt(const RecordBytes& b, std::size_t offset, std::size_t width) {
    std::string text;
    // Stops at the first NUL or at the field's end. A field of 128 bytes without a NUL would come
    // back as 128 characters and so fail a comparison with 127.
    for (std::size_t i = offset; i < offset + width && b[i] != 0; ++i) text += static_cast<char>(b[i]);
    return text;
}

TEST(NotifyIconRecord, LayoutOffsets) {
    NotifyIconRecord r;
    r.cbSize = 0x01020304;
    r.hWnd = 0x11121314;
    r.uID = 123;
    r.uFlags = 7;
    r.uCallbackMessage = 512;
    r.hIcon = 0xA1A2A3A4;
    SetText(r.szTip, "tip");
    r.dwState = 5;
    r.dwStateMask = 6;
    SetText(r.szInfo, "info");
    r.uTimeout = 900000;
    SetText(r.szInfoTitle, "title");
    r.dwInfoFlags = 1;
    // The last of the 16 identifier bytes. The field starts at 488, after the flags at 484, so
    // index 15 lands on 503, the record's last byte.
    r.guidItem[15] = 0xEE;
    const RecordBytes b = r.Bytes();
    EXPECT_EQ(b[0], 0x04);
    EXPECT_EQ(b[3], 0x01) << "little-endian";
    EXPECT_EQ(U32At(b, 4), 0x11121314U);
    EXPECT_EQ(U32At(b, 8), 123U);
    EXPECT_EQ(U32At(b, 12), 7U);
    EXPECT_EQ(U32At(b, 16), 512U);
    EXPECT_EQ(U32At(b, 20), 0xA1A2A3A4U);
    EXPECT_EQ(TextAt(b, 24, 128), "tip");
    EXPECT_EQ(U32At(b, 152), 5U);
    EXPECT_EQ(U32At(b, 156), 6U);
    EXPECT_EQ(TextAt(b, 160, 256), "info");
    EXPECT_EQ(U32At(b, 416), 900000U);
    EXPECT_EQ(TextAt(b, 420, 64), "title");
    EXPECT_EQ(U32At(b, 484), 1U);
    EXPECT_EQ(b[503], 0xEE);
}

TEST(NotifyIconRecord, LongTextsAreCutToLeaveTheirNul) {
    NotifyIconRecord r;
    SetText(r.szTip, std::string(300, 'a'));
    SetText(r.szInfo, std::string(300, 'b'));
    SetText(r.szInfoTitle, std::string(100, 'c'));
    const RecordBytes b = r.Bytes();
    EXPECT_EQ(TextAt(b, 24, 128), std::string(127, 'a'));
    EXPECT_EQ(b[24 + 127], 0);
    EXPECT_EQ(TextAt(b, 160, 256), std::string(255, 'b'));
    EXPECT_EQ(b[160 + 255], 0);
    EXPECT_EQ(TextAt(b, 420, 64), std::string(63, 'c'));
    EXPECT_EQ(b[420 + 63], 0);
    // Offset 200 held a 'b' from the 300-character text, so writing just a NUL at the front of the
    // field would not pass.
    SetText(r.szInfo, "");
    EXPECT_EQ(r.Bytes()[160 + 200], 0) << "an emptied field holds no leftovers";
}

TEST(NotifyIconRecord, AllZeroUntilFilled) {
    const RecordBytes zero{};
    EXPECT_EQ(NotifyIconRecord{}.Bytes(), zero);
}

}  // namespace
}  // namespace kelvarin::win32
