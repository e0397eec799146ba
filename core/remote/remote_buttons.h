// The remote window as one table: each button's stable id, caption, place in a grid laid out like a real
// remote, the key that presses it, the words for its tooltip, and the action it takes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/actions/actions.h"
#include "core/remote/remote_keys.h"

namespace kelvarin {

// Fixed numbers, never reused: a host knows its buttons by them.
enum class RemoteButtonId : uint16_t {
    PowerOn = 1,
    PowerOff = 2,
    Input = 3,
    ChannelMode = 4,
    Teletext = 5,
    Digit0 = 10,  // Digit1 .. Digit9 follow in order
    Digit1 = 11,
    Digit2 = 12,
    Digit3 = 13,
    Digit4 = 14,
    Digit5 = 15,
    Digit6 = 16,
    Digit7 = 17,
    Digit8 = 18,
    Digit9 = 19,
    Mute = 20,
    Menu = 21,
    Up = 22,
    Down = 23,
    Left = 24,
    Right = 25,
    Ok = 26,
    Return = 27,
    VolumeUp = 28,
    VolumeDown = 29,
    ChannelUp = 30,
    ChannelDown = 31,
    InputTuner = 40,
    InputHdmi1 = 41,
    InputHdmi2 = 42,
    InputHdmi3 = 43,
    InputHdmi4 = 44,
    InputComponent = 45,
    InputVideo1 = 46,
    InputVideo2 = 47,
    InputPc = 48,
    AllowNetworkPowerOn = 60,
};

struct RemoteButton {
    RemoteButtonId id;
    const char* caption;      // on the button; on Windows also what a screen reader says
    const char* description;  // the tooltip, before the key's name
    uint8_t row;
    uint8_t column;
    uint8_t columnSpan;
    RemoteKey key;  // None: only a click (or Tab and Space) presses it
    bool shift;
    ActionId action;  // its caption is what a screen reader says where the toolkit takes a name of its own
};

// A button as a host draws it.
struct RemoteButtonView {
    RemoteButtonId id;
    std::string caption;
    std::string accessibleName;
    std::string tooltip;  // the description and, in brackets, the key: "Volume up (+)"
    int row;
    int column;
    int columnSpan;
};

inline constexpr int kRemoteColumns = 3;
// For hosts that place the buttons themselves: a cell of the grid and the gaps, in pixels at 96 dots per inch.
inline constexpr int kRemoteButtonWidth = 96;
inline constexpr int kRemoteButtonHeight = 26;
inline constexpr int kRemoteGap = 5;

std::span<const RemoteButton> RemoteButtonTable();
// Null for an id the table does not hold.
const RemoteButton* FindRemoteButton(RemoteButtonId id);
// The button that a key presses; null when none does.
const RemoteButton* RemoteButtonForKey(RemoteKey key, bool shift);
// The buttons in table order, which is the order Tab goes through them.
std::vector<RemoteButtonView> RemoteButtonViews();

}  // namespace kelvarin
