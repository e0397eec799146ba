// The tray record as the shell reads it: the fields it needs, taken from the record's 504 bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/tray/tray_icon_data.h"

namespace kelvarin::qt {

struct TrayRecord {
    uint32_t cbSize = 0;
    uint32_t hWnd = 0;
    uint32_t uID = 0;
    uint32_t uFlags = 0;
    uint32_t uCallbackMessage = 0;
    uint32_t hIcon = 0;
    std::string szTip;
    std::string szInfo;
    uint32_t uTimeout = 0;
    std::string szInfoTitle;
    uint32_t dwInfoFlags = 0;
};

TrayRecord DecodeTrayRecord(const std::array<uint8_t, NotifyIconData::kSize>& bytes);

}  // namespace kelvarin::qt
