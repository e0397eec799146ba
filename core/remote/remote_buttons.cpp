/*
 * Keeps the remote window's buttons in one constant table and serves it whole, by id, by key, or
 * as ready-made strings for a host to draw. Both lookups walk the table from the top and return
 * the first match, so each id, and each pair of key and shift, must stay unique among the rows.
 * The order of the rows carries through to the views. The span and the pointers refer to the table
 * itself, which lives as long as the program, so callers may keep them and must not free them.
 */
#include "core/remote/remote_buttons.h"

#include <algorithm>
#include <iterator>

namespace kelvarin {
namespace {

using enum RemoteButtonId;
using Kind = RemoteActionKind;

// These four helpers fill the fields of RemoteAction by position, so a change to the order of its
// members has to be followed here. A tray action leaves the command empty and the digit 0.
constexpr RemoteAction Tray(MenuAction action) { return {Kind::TrayAction, action}; }
// The commands in the table are eight characters: four letters, then a parameter padded with
// spaces to four. "RCKY38  " is RCKY, 38 and two spaces, so the trailing spaces are part of the
// command and must stay.
constexpr RemoteAction Send(const char* command) { return {Kind::Command, MenuAction::None, command}; }
// The digit is kept as a number, 0 to 9, and the command stays empty, since a single digit is only
// a part of a channel number.
constexpr RemoteAction Digit(int digit) { return {Kind::Digit, MenuAction::None, "", digit}; }
// For the kinds whose press depends on what came before. Ok and Return carry the key code to send
// when no channel number is being typed; PowerOn passes no command, because its sequence is run
// elsewhere.
constexpr RemoteAction Special(Kind kind, const char* command = "") { return {kind, MenuAction::None, command}; }

// The remote keys' codes (RCKY) follow the TVs' manuals' table: 38 the menu, then from 40 up, down, left, right,
// OK and return. The inputs' numbers (IAVD) are those most manuals list; some models number them otherwise.
// clang-format off
const RemoteButton kButtons[] = {
    {PowerOn, "Power on", "Power on", "Turn the TV on", 0, 0, 1, RemoteKey::P, false, Special(Kind::PowerOn)},
    {Mute, "Mute", "Mute on or off", "Mute on/off", 0, 1, 1, RemoteKey::M, false, Tray(MenuAction::Mute)},
    {PowerOff, "Power off", "Power off", "Turn the TV off (standby)", 0, 2, 1, RemoteKey::P, true, Tray(MenuAction::TvOff)},
    {Input, "Input", "Next input", "The next input", 1, 0, 1, RemoteKey::I, false, Send("ITGD    ")},
    {ChannelMode, "TV/DTV", "Channel mode TV or DTV", "Change the channel mode between TV and DTV", 1, 1, 1, RemoteKey::D, false, Tray(MenuAction::ChangeChannelMode)},
    {Teletext, "Teletext", "Teletext", "Teletext", 1, 2, 1, RemoteKey::T, false, Tray(MenuAction::Teletext)},
    {Digit1, "1", "Digit 1", "Channel number: 1", 2, 0, 1, RemoteKey::Digit1, false, Digit(1)},
    {Digit2, "2", "Digit 2", "Channel number: 2", 2, 1, 1, RemoteKey::Digit2, false, Digit(2)},
    {Digit3, "3", "Digit 3", "Channel number: 3", 2, 2, 1, RemoteKey::Digit3, false, Digit(3)},
    {Digit4, "4", "Digit 4", "Channel number: 4", 3, 0, 1, RemoteKey::Digit4, false, Digit(4)},
    {Digit5, "5", "Digit 5", "Channel number: 5", 3, 1, 1, RemoteKey::Digit5, false, Digit(5)},
    {Digit6, "6", "Digit 6", "Channel number: 6", 3, 2, 1, RemoteKey::Digit6, false, Digit(6)},
    {Digit7, "7", "Digit 7", "Channel number: 7", 4, 0, 1, RemoteKey::Digit7, false, Digit(7)},
    {Digit8, "8", "Digit 8", "Channel number: 8", 4, 1, 1, RemoteKey::Digit8, false, Digit(8)},
    {Digit9, "9", "Digit 9", "Channel number: 9", 4, 2, 1, RemoteKey::Digit9, false, Digit(9)},
    {Menu, "Menu", "Menu", "The TV's menu", 5, 0, 1, RemoteKey::Home, false, Send("RCKY38  ")},
    {Digit0, "0", "Digit 0", "Channel number: 0", 5, 1, 1, RemoteKey::Digit0, false, Digit(0)},
    {Return, "Return", "Return", "Return, or take the last digit typed back", 5, 2, 1, RemoteKey::Backspace, false, Special(Kind::Return, "RCKY45  ")},
    {VolumeUp, "Volume +", "Volume up", "Volume up", 6, 0, 1, RemoteKey::Plus, false, Tray(MenuAction::VolumeUp)},
    {Up, "Up", "Up", "Up", 6, 1, 1, RemoteKey::Up, false, Send("RCKY40  ")},
    {ChannelUp, "Channel +", "Channel up", "Channel up", 6, 2, 1, RemoteKey::PageUp, false, Tray(MenuAction::ChannelUp)},
    {Left, "Left", "Left", "Left", 7, 0, 1, RemoteKey::Left, false, Send("RCKY42  ")},
    {Ok, "OK", "OK", "OK, or the channel number typed", 7, 1, 1, RemoteKey::Enter, false, Special(Kind::Ok, "RCKY44  ")},
    {Right, "Right", "Right", "Right", 7, 2, 1, RemoteKey::Right, false, Send("RCKY43  ")},
    {VolumeDown, "Volume -", "Volume down", "Volume down", 8, 0, 1, RemoteKey::Minus, false, Tray(MenuAction::VolumeDown)},
    {Down, "Down", "Down", "Down", 8, 1, 1, RemoteKey::Down, false, Send("RCKY41  ")},
    {ChannelDown, "Channel -", "Channel down", "Channel down", 8, 2, 1, RemoteKey::PageDown, false, Tray(MenuAction::ChannelDown)},
    {InputTuner, "TV tuner", "Input TV tuner", "Watch the TV tuner", 9, 0, 1, RemoteKey::None, false, Send("ITVD0   ")},
    {InputHdmi1, "HDMI 1", "Input HDMI 1", "Switch to HDMI 1 (input 1)", 9, 1, 1, RemoteKey::None, false, Send("IAVD1   ")},
    {InputHdmi2, "HDMI 2", "Input HDMI 2", "Switch to HDMI 2 (input 2)", 9, 2, 1, RemoteKey::None, false, Send("IAVD2   ")},
    {InputHdmi3, "HDMI 3", "Input HDMI 3", "Switch to HDMI 3 (input 3)", 10, 0, 1, RemoteKey::None, false, Send("IAVD3   ")},
    {InputHdmi4, "HDMI 4", "Input HDMI 4", "Switch to HDMI 4 (input 4)", 10, 1, 1, RemoteKey::None, false, Send("IAVD4   ")},
    {InputComponent, "Component", "Input Component", "Switch to Component (input 5)", 10, 2, 1, RemoteKey::None, false, Send("IAVD5   ")},
    {InputVideo1, "Video 1", "Input Video 1", "Switch to Video 1 (input 6)", 11, 0, 1, RemoteKey::None, false, Send("IAVD6   ")},
    {InputVideo2, "Video 2", "Input Video 2", "Switch to Video 2 (input 7)", 11, 1, 1, RemoteKey::None, false, Send("IAVD7   ")},
    {InputPc, "PC", "Input PC", "Switch to PC (input 8)", 11, 2, 1, RemoteKey::None, false, Send("IAVD8   ")},
    {AllowNetworkPowerOn, "Allow turning on over the network", "Allow turning on over the network",
     "Lets \"Power on\" reach the TV in standby (sends RSPW2; the TV must be on). The TV then uses more power in standby.",
     12, 0, 3, RemoteKey::None, false, Send("RSPW2   ")},
};
// clang-format on

}  // namespace

// The span takes its length from the array, so a row added to the table shows up here without a
// count to update.
std::span<const RemoteButton> RemoteButtonTable() { return kButtons; }

const RemoteButton* FindRemoteButton(RemoteButtonId id) {
    // A linear search is enough for a table this small. The test for the end must come before the
    // pointer is formed, since an id without a row leaves found one past the last button.
    const auto* found =
        std::find_if(std::begin(kButtons), std::end(kButtons), [id](const auto& b) { return b.id == id; });
    return found == std::end(kButtons) ? nullptr : &*found;
}

const RemoteButton* RemoteButtonForKey(RemoteKey key, bool shift) {
    // Several input buttons have None as their key. Without this check, None without shift would
    // match the first of them and press "TV tuner".
    if (key == RemoteKey::None) return nullptr;
    // Shift has to match exactly: P finds "Power on" and Shift+P finds "Power off", while Shift+M
    // finds nothing. For the same reason a "+" reported with shift set would miss "Volume +".
    // Escape has no row, so it gives null.
    const auto* found = std::find_if(std::begin(kButtons), std::end(kButtons),
                                     [key, shift](const auto& b) { return b.key == key && b.shift == shift; });
    return found == std::end(kButtons) ? nullptr : &*found;
}

// Caption, name and tooltip are copied into strings, so a host may keep or change a view without
// touching the table.
std::vector<RemoteButtonView> RemoteButtonViews() {
    std::vector<RemoteButtonView> views;
    views.reserve(std::size(kButtons));
    for (const RemoteButton& b : kButtons) {
        std::string tooltip = b.description;
        // "Volume up" with the Plus key becomes "Volume up (+)", and the power-off text ends in
        // "(Shift+P)". Buttons without a key keep the bare description, which avoids an empty pair
        // of brackets.
        if (b.key != RemoteKey::None) tooltip += " (" + RemoteKeyName(b.key, b.shift) + ")";
        // The values follow the member order of RemoteButtonView. Caption and accessible name have
        // the same type, so swapping them would still compile.
        views.push_back({b.id, b.caption, b.accessibleName, std::move(tooltip), b.row, b.column, b.columnSpan});
    }
    return views;
}

}  // namespace kelvarin
