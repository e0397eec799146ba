// Reading the tray record back as the shell would: by offset.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/tray/tray_icon_data.h"

namespace kelvarin::testing {

using RecordBytes = std::array<uint8_t, NotifyIconData::kSize>;

inline uint32_t U32At(const RecordBytes& b, std::size_t offset) {
    return static_cast<uint32_t>(b[offset]) | static_cast<uint32_t>(b[offset + 1]) << 8 |
           static_cast<uint32_t>(b[offset + 2]) << 16 | static_cast<uint32_t>(b[offset + 3]) << 24;
}

// The NUL-ended text of a field; the field must hold its NUL.
inline std::string TextAt(const RecordBytes& b, std::size_t offset, std::size_t width) {
    std::string text;
    for (std::size_t i = offset; i < offset + width && b[i] != 0; ++i) text += static_cast<char>(b[i]);
    return text;
}

}  // namespace kelvarin::testing
