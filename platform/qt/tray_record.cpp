/*
 * Reads the fields of a raw tray record at fixed offsets, numbers as little-endian 32-bit values
 * and texts as plain bytes.
 */
#include "platform/qt/tray_record.h"

namespace kelvarin::qt {
namespace {

using Bytes = std::array<uint8_t, NotifyIconData::kSize>;

uint32_t U32At(const Bytes& bytes, std::size_t offset) {
    uint32_t value = 0;
    // Lowest byte first, whatever the host's order: 04 01 00 00 gives 260.
    for (std::size_t i = 0; i < 4; ++i) value |= static_cast<uint32_t>(bytes[offset + i]) << (8 * i);
    return value;
}

// A text field ends at its first NUL or at the end of its room.
std::string TextAt(const Bytes& bytes, std::size_t offset, std::size_t width) {
    std::string text;
    // Bytes go in unconverted, so the text keeps the record's encoding.
    for (std::size_t i = offset; i < offset + width && bytes[i] != 0; ++i) text += static_cast<char>(bytes[i]);
    return text;
}

}  // namespace

// Fields are read whatever uFlags and cbSize say; judging those two is left to the caller.
TrayRecord DecodeTrayRecord(const Bytes& bytes) {
    TrayRecord r;
    r.cbSize = U32At(bytes, 0);
    r.hWnd = U32At(bytes, 4);
    r.uID = U32At(bytes, 8);
    r.uFlags = U32At(bytes, 12);
    r.uCallbackMessage = U32At(bytes, 16);
    r.hIcon = U32At(bytes, 20);
    r.szTip = TextAt(bytes, 24, NotifyIconData::kTipSize);
    r.szInfo = TextAt(bytes, 160, NotifyIconData::kInfoSize);
    r.uTimeout = U32At(bytes, 416);
    r.szInfoTitle = TextAt(bytes, 420, NotifyIconData::kInfoTitleSize);
    r.dwInfoFlags = U32At(bytes, 484);
    return r;
}

}  // namespace kelvarin::qt
