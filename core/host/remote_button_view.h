// The remote window's buttons as a host draws them, each known by its stable id.
#pragma once

#include <cstdint>
#include <string>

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
    FollowPc = 61,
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

}  // namespace kelvarin
