// The remote window's keys from Windows' key messages: the virtual key, Shift with the letters only, the repeat
// bit, and the keys left to the dialog manager.
#include <gtest/gtest.h>

#include "platform/win32/remote_keys_win32.h"

namespace kelvarin::win32 {
namespace {

// Bit 30 of a WM_KEYDOWN's lParam is set when the key was already down before the message, as it
// is for the repeats of a held key.
constexpr LPARAM kRepeated = LPARAM{1} << 30;

// Runs a table of key messages through the translation. Shift and Ctrl or Alt are passed in as
// flags, so no key has to be held down on the machine running the test.
TEST(RemoteKeyFromKeyDown, EachKeyAndWhatWindowsKeeps) {
    struct Case {
        const char* name;
        WPARAM key;
        LPARAM lParam;
        bool shift;
        bool controlOrAlt;
        // Empty for a key that the remote window does not take.
        std::optional<RemoteKeyPress> expected;
    };
    // Letters and digits have their uppercase character as virtual key, so 'P' arrives with and
    // without Shift and the flag alone tells the two apart. The expected values list key, shift
    // and repeat in that order; those left out are false, as for Shift+Up, where the Shift is
    // dropped.
    const Case cases[] = {
        {"up arrow", VK_UP, 0, false, false, RemoteKeyPress{RemoteKey::Up}},
        {"Shift+Up is Up", VK_UP, 0, true, false, RemoteKeyPress{RemoteKey::Up}},
        {"Enter", VK_RETURN, 0, false, false, RemoteKeyPress{RemoteKey::Enter}},
        {"Backspace", VK_BACK, 0, false, false, RemoteKeyPress{RemoteKey::Backspace}},
        {"Escape", VK_ESCAPE, 0, false, false, RemoteKeyPress{RemoteKey::Escape}},
        {"Page Up", VK_PRIOR, 0, false, false, RemoteKeyPress{RemoteKey::PageUp}},
        {"Page Down", VK_NEXT, 0, false, false, RemoteKeyPress{RemoteKey::PageDown}},
        {"Home", VK_HOME, 0, false, false, RemoteKeyPress{RemoteKey::Home}},
        {"7 above the letters", '7', 0, false, false, RemoteKeyPress{RemoteKey::Digit7}},
        {"a digit that needs Shift on the layout", '7', 0, true, false, RemoteKeyPress{RemoteKey::Digit7}},
        {"0 on the keypad", VK_NUMPAD0, 0, false, false, RemoteKeyPress{RemoteKey::Digit0}},
        {"+ on the keypad", VK_ADD, 0, false, false, RemoteKeyPress{RemoteKey::Plus}},
        {"+ with Shift", VK_OEM_PLUS, 0, true, false, RemoteKeyPress{RemoteKey::Plus}},
        {"- on the keypad", VK_SUBTRACT, 0, false, false, RemoteKeyPress{RemoteKey::Minus}},
        {"-", VK_OEM_MINUS, 0, false, false, RemoteKeyPress{RemoteKey::Minus}},
        {"P", 'P', 0, false, false, RemoteKeyPress{RemoteKey::P}},
        {"Shift+P", 'P', 0, true, false, RemoteKeyPress{RemoteKey::P, true}},
        {"M held down", 'M', kRepeated, false, false, RemoteKeyPress{RemoteKey::M, false, true}},
        {"Ctrl+M is Windows'", 'M', 0, false, true, std::nullopt},
        {"Tab is the dialog manager's", VK_TAB, 0, false, false, std::nullopt},
        {"Space presses the focused button", VK_SPACE, 0, false, false, std::nullopt},
        {"a letter without a button", 'Q', 0, false, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<RemoteKeyPress> press = RemoteKeyFromKeyDown(c.key, c.lParam, c.shift, c.controlOrAlt);
        // Ends the whole test on a mismatch, since the comparisons below read both values and may
        // do so only if both are present.
        ASSERT_EQ(press.has_value(), c.expected.has_value());
        // Past the check above, an empty result means that none was expected either, so there is
        // nothing further to compare.
        if (!press) continue;
        EXPECT_EQ(press->key, c.expected->key);
        EXPECT_EQ(press->shift, c.expected->shift);
        EXPECT_EQ(press->repeat, c.expected->repeat);
    }
}

}  // namespace
}  // namespace kelvarin::win32
