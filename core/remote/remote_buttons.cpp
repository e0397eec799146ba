/*
 * Holds the remote's fixed button table and answers from it: by id for a click, by key for a key
 * press, and as finished views for the host that shows the window. A lookup returns a pointer into
 * the table itself, so callers share one constant row and never free it. A row only names its
 * action; carrying it out is left to the caller. Both searches stop at the first match, so a row
 * needs an id of its own and, unless its key is None, a key and shift pair that no other row has.
 */
#include "core/remote/remote_buttons.h"

#include <algorithm>
#include <iterator>

namespace kelvarin {
namespace {

using enum RemoteButtonId;
using A = ActionId;

// clang-format off
const RemoteButton kButtons[] = {
    {PowerOn, "Power on", "Turn the TV on", 0, 0, 1, RemoteKey::P, false, A::PowerOn},
    {Mute, "Mute", "Mute on/off", 0, 1, 1, RemoteKey::M, false, A::Mute},
    {PowerOff, "Power off", "Turn the TV off (standby)", 0, 2, 1, RemoteKey::P, true, A::PowerOff},
    {Input, "Input", "The next input", 1, 0, 1, RemoteKey::I, false, A::NextInput},
    {ChannelMode, "TV/DTV", "Change the channel mode between TV and DTV", 1, 1, 1, RemoteKey::D, false, A::ChangeChannelMode},
    {Teletext, "Teletext", "Teletext", 1, 2, 1, RemoteKey::T, false, A::Teletext},
    {Digit1, "1", "Channel number: 1", 2, 0, 1, RemoteKey::Digit1, false, A::Digit1},
    {Digit2, "2", "Channel number: 2", 2, 1, 1, RemoteKey::Digit2, false, A::Digit2},
    {Digit3, "3", "Channel number: 3", 2, 2, 1, RemoteKey::Digit3, false, A::Digit3},
    {Digit4, "4", "Channel number: 4", 3, 0, 1, RemoteKey::Digit4, false, A::Digit4},
    {Digit5, "5", "Channel number: 5", 3, 1, 1, RemoteKey::Digit5, false, A::Digit5},
    {Digit6, "6", "Channel number: 6", 3, 2, 1, RemoteKey::Digit6, false, A::Digit6},
    {Digit7, "7", "Channel number: 7", 4, 0, 1, RemoteKey::Digit7, false, A::Digit7},
    {Digit8, "8", "Channel number: 8", 4, 1, 1, RemoteKey::Digit8, false, A::Digit8},
    {Digit9, "9", "Channel number: 9", 4, 2, 1, RemoteKey::Digit9, false, A::Digit9},
    {Menu, "Menu", "The TV's menu", 5, 0, 1, RemoteKey::Home, false, A::Menu},
    {Digit0, "0", "Channel number: 0", 5, 1, 1, RemoteKey::Digit0, false, A::Digit0},
    {Return, "Return", "Return, or take the last digit typed back", 5, 2, 1, RemoteKey::Backspace, false, A::Return},
    {VolumeUp, "Volume +", "Volume up", 6, 0, 1, RemoteKey::Plus, false, A::VolumeUp},
    {Up, "Up", "Up", 6, 1, 1, RemoteKey::Up, false, A::Up},
    {ChannelUp, "Channel +", "Channel up", 6, 2, 1, RemoteKey::PageUp, false, A::ChannelUp},
    {Left, "Left", "Left", 7, 0, 1, RemoteKey::Left, false, A::Left},
    {Ok, "OK", "OK, or the channel number typed", 7, 1, 1, RemoteKey::Enter, false, A::Ok},
    {Right, "Right", "Right", 7, 2, 1, RemoteKey::Right, false, A::Right},
    {VolumeDown, "Volume -", "Volume down", 8, 0, 1, RemoteKey::Minus, false, A::VolumeDown},
    {Down, "Down", "Down", 8, 1, 1, RemoteKey::Down, false, A::Down},
    {ChannelDown, "Channel -", "Channel down", 8, 2, 1, RemoteKey::PageDown, false, A::ChannelDown},
    {InputTuner, "TV tuner", "Watch the TV tuner", 9, 0, 1, RemoteKey::None, false, A::InputTuner},
    {InputHdmi1, "HDMI 1", "Switch to HDMI 1 (input 1)", 9, 1, 1, RemoteKey::None, false, A::InputHdmi1},
    {InputHdmi2, "HDMI 2", "Switch to HDMI 2 (input 2)", 9, 2, 1, RemoteKey::None, false, A::InputHdmi2},
    {InputHdmi3, "HDMI 3", "Switch to HDMI 3 (input 3)", 10, 0, 1, RemoteKey::None, false, A::InputHdmi3},
    {InputHdmi4, "HDMI 4", "Switch to HDMI 4 (input 4)", 10, 1, 1, RemoteKey::None, false, A::InputHdmi4},
    {InputComponent, "Component", "Switch to Component (input 5)", 10, 2, 1, RemoteKey::None, false, A::InputComponent},
    {InputVideo1, "Video 1", "Switch to Video 1 (input 6)", 11, 0, 1, RemoteKey::None, false, A::InputVideo1},
    {InputVideo2, "Video 2", "Switch to Video 2 (input 7)", 11, 1, 1, RemoteKey::None, false, A::InputVideo2},
    {InputPc, "PC", "Switch to PC (input 8)", 11, 2, 1, RemoteKey::None, false, A::InputPc},
    {AllowNetworkPowerOn, "Allow turning on over the network",
     "Lets \"Power on\" reach the TV in standby (sends RSPW2; the TV must be on). The TV then uses more power in standby.",
     12, 0, 3, RemoteKey::None, false, A::AllowNetworkPowerOn},
    {FollowPc, "With this PC...", "Choose when the TV turns off and on with this PC", 13, 0, 3, RemoteKey::None, false,
     A::FollowPc},
};
// clang-format on

}  // namespace

// A view of the static array without a copy, valid for the whole run. The height of the grid and
// the input names in the status line are worked out from it too, so a changed row, caption or
// action shows there as well.
std::span<const RemoteButton> RemoteButtonTable() { return kButtons; }

const RemoteButton* FindRemoteButton(RemoteButtonId id) {
    const auto* found =
        std::find_if(std::begin(kButtons), std::end(kButtons), [id](const auto& b) { return b.id == id; });
    // A search that finds nothing ends one past the last row, which must not be dereferenced, so
    // that case becomes null first.
    return found == std::end(kButtons) ? nullptr : &*found;
}

const RemoteButton* RemoteButtonForKey(RemoteKey key, bool shift) {
    // Rows that only a click presses hold None with shift unset. Without this check such a press
    // would match InputTuner, the first of them, and switch the TV's input.
    if (key == RemoteKey::None) return nullptr;
    // Shift has to match exactly, which lets one key serve two buttons: P alone finds PowerOn,
    // Shift+P finds PowerOff. Shift+M finds nothing, since Mute's row has shift unset and no other
    // row uses M.
    const auto* found = std::find_if(std::begin(kButtons), std::end(kButtons),
                                     [key, shift](const auto& b) { return b.key == key && b.shift == shift; });
    return found == std::end(kButtons) ? nullptr : &*found;
}

// Builds new strings for the tooltips at each call. What FindAction returns is used without a null
// check, so the action of each row has to be one that it knows.
std::vector<RemoteButtonView> RemoteButtonViews() {
    std::vector<RemoteButtonView> views;
    views.reserve(std::size(kButtons));
    for (const RemoteButton& b : kButtons) {
        std::string tooltip = b.description;
        // PowerOff's tooltip becomes "Turn the TV off (standby) (Shift+P)"; a row without a key
        // keeps its description alone.
        if (b.key != RemoteKey::None) tooltip += " (" + RemoteKeyName(b.key, b.shift) + ")";
        views.push_back(
            {b.id, b.caption, FindAction(b.action)->caption, std::move(tooltip), b.row, b.column, b.columnSpan});
    }
    return views;
}

}  // namespace kelvarin
