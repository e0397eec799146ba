// The shell's NOTIFYICONDATA in its 504-byte ANSI form, as 32-bit Windows reads it: the program's one tray
// record. Every call to the shell passes it as the calls before it left it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace kelvarin::win32 {

struct NotifyIconRecord {
    static constexpr std::size_t kSize = 504;
    static constexpr std::size_t kTipSize = 128;
    static constexpr std::size_t kInfoSize = 256;
    static constexpr std::size_t kInfoTitleSize = 64;

    uint32_t cbSize = 0;
    uint32_t hWnd = 0;
    uint32_t uID = 0;
    uint32_t uFlags = 0;
    uint32_t uCallbackMessage = 0;
    uint32_t hIcon = 0;
    std::array<char, kTipSize> szTip{};
    uint32_t dwState = 0;
    uint32_t dwStateMask = 0;
    std::array<char, kInfoSize> szInfo{};
    uint32_t uTimeout = 0;  // the same place serves as uVersion
    std::array<char, kInfoTitleSize> szInfoTitle{};
    uint32_t dwInfoFlags = 0;
    std::array<uint8_t, 16> guidItem{};

    // The record exactly as the shell reads it: little-endian, fixed offsets.
    [[nodiscard]] std::array<uint8_t, kSize> Bytes() const;
};

// Writes text into a fixed field, cut so that its ending NUL still fits; the rest is zeroed.
template <std::size_t N>
void SetText(std::array<char, N>& field, const std::string& text) {
    field.fill('\0');
    const std::size_t n = text.size() < N - 1 ? text.size() : N - 1;
    text.copy(field.data(), n);
}

}  // namespace kelvarin::win32
