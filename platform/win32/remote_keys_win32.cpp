#include "platform/win32/remote_keys_win32.h"

namespace kelvarin::win32 {
namespace {

// Bit 30 of a key message's lParam: the key was already down, so the system repeats it.
constexpr LPARAM kPreviousKeyState = LPARAM{1} << 30;

RemoteKey KeyFor(WPARAM virtualKey) {
    if (virtualKey >= '0' && virtualKey <= '9') return DigitKey(static_cast<int>(virtualKey - '0'));
    if (virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD9)
        return DigitKey(static_cast<int>(virtualKey - VK_NUMPAD0));
    switch (virtualKey) {
        case VK_UP:
            return RemoteKey::Up;
        case VK_DOWN:
            return RemoteKey::Down;
        case VK_LEFT:
            return RemoteKey::Left;
        case VK_RIGHT:
            return RemoteKey::Right;
        case VK_RETURN:
            return RemoteKey::Enter;
        case VK_BACK:
            return RemoteKey::Backspace;
        case VK_ESCAPE:
            return RemoteKey::Escape;
        case VK_PRIOR:
            return RemoteKey::PageUp;
        case VK_NEXT:
            return RemoteKey::PageDown;
        case VK_HOME:
            return RemoteKey::Home;
        // The keypad's and the main keyboard's (with or without Shift, whatever the layout puts there).
        case VK_ADD:
        case VK_OEM_PLUS:
            return RemoteKey::Plus;
        case VK_SUBTRACT:
        case VK_OEM_MINUS:
            return RemoteKey::Minus;
        case 'D':
            return RemoteKey::D;
        case 'I':
            return RemoteKey::I;
        case 'M':
            return RemoteKey::M;
        case 'P':
            return RemoteKey::P;
        case 'T':
            return RemoteKey::T;
        default:
            return RemoteKey::None;
    }
}

}  // namespace

std::optional<RemoteKeyPress> RemoteKeyFromKeyDown(WPARAM virtualKey, LPARAM lParam, bool shift, bool controlOrAlt) {
    const RemoteKey key = KeyFor(virtualKey);
    if (key == RemoteKey::None || controlOrAlt) return std::nullopt;
    // Shift counts with the letters only: "+" and, on some layouts, the digits need it to be typed at all.
    return RemoteKeyPress{key, shift && IsLetterKey(key), (lParam & kPreviousKeyState) != 0};
}

}  // namespace kelvarin::win32
