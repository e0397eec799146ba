// Every action the user can take, as one table: its stable id and name, what it does, and what it is called.
// The tray menu's entries and the remote window's buttons and keys name their actions by id, so that one
// action is carried out the same way wherever it is chosen from.
#pragma once

#include <cstdint>
#include <span>

namespace kelvarin {

// Fixed numbers, never reused: a hotkey, the mouse wheel or a settings file may name an action by them.
enum class ActionId : uint16_t {
    PowerOff = 1,
    Mute = 2,
    VolumeUp = 3,
    VolumeDown = 4,
    VolumeZero = 5,
    ChangeChannelMode = 6,
    ChannelUp = 7,
    ChannelDown = 8,
    ChannelNumber = 9,
    Teletext = 10,
    OpenRemote = 11,
    ShowSettings = 12,
    ShowAbout = 13,
    Exit = 14,
    FollowPc = 15,  // opens "With this PC..."
    PowerOn = 20,
    NextInput = 21,
    Menu = 22,
    Up = 23,
    Down = 24,
    Left = 25,
    Right = 26,
    Ok = 27,
    Return = 28,
    Digit0 = 30,  // Digit1 .. Digit9 follow in order
    Digit1 = 31,
    Digit2 = 32,
    Digit3 = 33,
    Digit4 = 34,
    Digit5 = 35,
    Digit6 = 36,
    Digit7 = 37,
    Digit8 = 38,
    Digit9 = 39,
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

// What an action does.
enum class ActionKind : uint8_t {
    Send,      // sends `command`
    Computed,  // the command is worked out as it runs: from the TV's volume, the channel mode, or a number asked for
    PowerOn,   // POWR1, waking the TV over the network when it does not answer
    Digit,     // one digit (`digit`) of a channel number typed in the remote window
    Ok,        // sends the channel number being typed, else `command`
    Return,    // takes the last digit typed back, else sends `command`
    Program,   // the program's own: a window opened, or the end
};

struct Action {
    ActionId id;
    const char* name;  // for a command line: lower case, words joined by "-"
    ActionKind kind;
    const char* command;  // Send, Ok, Return
    int digit;            // Digit
    // What it is called in plain words (a screen reader's name for its button); empty for the actions that
    // only the tray menu offers, whose entries name them.
    const char* caption;
};

std::span<const Action> ActionTable();
// Null for an id the table does not hold.
const Action* FindAction(ActionId id);

}  // namespace kelvarin
