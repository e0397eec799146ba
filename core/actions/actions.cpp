/*
 * Holds the table that ties an action's id to the way it is carried out, and looks rows up in it.
 * A row's kind tells which fields count: command for Send, Ok and Return, digit for Digit. Unused
 * fields hold an empty string or 0, so the string pointers in a row are never null. The commands
 * are eight characters long, four letters and a parameter padded with spaces to four, as in
 * "VOLM000 " or "RCKY38  ", and a new row has to keep that padding. The table is constant, so
 * lookups need no set-up and no order of calls.
 */
#include "core/actions/actions.h"

#include <algorithm>
#include <iterator>

namespace kelvarin {
namespace {

using enum ActionId;
using Kind = ActionKind;

// The remote keys' codes (RCKY) follow the TVs' manuals' table: 38 the menu, then from 40 up, down, left, right,
// OK and return. The inputs' numbers (IAVD) are those most manuals list; some models number them otherwise.
// clang-format off
const Action kActions[] = {
    {PowerOff,            "power-off",              Kind::Send,    "POWR0   ", 0, "Power off"},
    {Mute,                "mute",                   Kind::Send,    "MUTE0   ", 0, "Mute on or off"},
    {VolumeUp,            "volume-up",              Kind::Computed, "",         0, "Volume up"},
    {VolumeDown,          "volume-down",            Kind::Computed, "",         0, "Volume down"},
    {VolumeZero,          "volume-zero",            Kind::Send,    "VOLM000 ", 0, ""},
    {ChangeChannelMode,   "change-channel-mode",    Kind::Computed, "",         0, "Channel mode TV or DTV"},
    {ChannelUp,           "channel-up",             Kind::Computed, "",         0, "Channel up"},
    {ChannelDown,         "channel-down",           Kind::Computed, "",         0, "Channel down"},
    {ChannelNumber,       "channel-number",         Kind::Computed, "",         0, ""},
    {Teletext,            "teletext",               Kind::Send,    "TEXT1   ", 0, "Teletext"},
    {OpenRemote,          "open-remote",            Kind::Program, "",         0, ""},
    {ShowSettings,        "show-settings",          Kind::Program, "",         0, ""},
    {ShowAbout,           "show-about",             Kind::Program, "",         0, ""},
    {Exit,                "exit",                   Kind::Program, "",         0, ""},
    {FollowPc,            "follow-pc",              Kind::Program, "",         0, "With this PC..."},
    {PowerOn,             "power-on",               Kind::PowerOn, "",         0, "Power on"},
    {NextInput,           "next-input",             Kind::Send,    "ITGD    ", 0, "Next input"},
    {Menu,                "menu",                   Kind::Send,    "RCKY38  ", 0, "Menu"},
    {Up,                  "up",                     Kind::Send,    "RCKY40  ", 0, "Up"},
    {Down,                "down",                   Kind::Send,    "RCKY41  ", 0, "Down"},
    {Left,                "left",                   Kind::Send,    "RCKY42  ", 0, "Left"},
    {Right,               "right",                  Kind::Send,    "RCKY43  ", 0, "Right"},
    {Ok,                  "ok",                     Kind::Ok,      "RCKY44  ", 0, "OK"},
    {Return,              "return",                 Kind::Return,  "RCKY45  ", 0, "Return"},
    {Digit0,              "digit-0",                Kind::Digit,   "",         0, "Digit 0"},
    {Digit1,              "digit-1",                Kind::Digit,   "",         1, "Digit 1"},
    {Digit2,              "digit-2",                Kind::Digit,   "",         2, "Digit 2"},
    {Digit3,              "digit-3",                Kind::Digit,   "",         3, "Digit 3"},
    {Digit4,              "digit-4",                Kind::Digit,   "",         4, "Digit 4"},
    {Digit5,              "digit-5",                Kind::Digit,   "",         5, "Digit 5"},
    {Digit6,              "digit-6",                Kind::Digit,   "",         6, "Digit 6"},
    {Digit7,              "digit-7",                Kind::Digit,   "",         7, "Digit 7"},
    {Digit8,              "digit-8",                Kind::Digit,   "",         8, "Digit 8"},
    {Digit9,              "digit-9",                Kind::Digit,   "",         9, "Digit 9"},
    {InputTuner,          "input-tuner",            Kind::Send,    "ITVD0   ", 0, "Input TV tuner"},
    {InputHdmi1,          "input-hdmi-1",           Kind::Send,    "IAVD1   ", 0, "Input HDMI 1"},
    {InputHdmi2,          "input-hdmi-2",           Kind::Send,    "IAVD2   ", 0, "Input HDMI 2"},
    {InputHdmi3,          "input-hdmi-3",           Kind::Send,    "IAVD3   ", 0, "Input HDMI 3"},
    {InputHdmi4,          "input-hdmi-4",           Kind::Send,    "IAVD4   ", 0, "Input HDMI 4"},
    {InputComponent,      "input-component",        Kind::Send,    "IAVD5   ", 0, "Input Component"},
    {InputVideo1,         "input-video-1",          Kind::Send,    "IAVD6   ", 0, "Input Video 1"},
    {InputVideo2,         "input-video-2",          Kind::Send,    "IAVD7   ", 0, "Input Video 2"},
    {InputPc,             "input-pc",               Kind::Send,    "IAVD8   ", 0, "Input PC"},
    {AllowNetworkPowerOn, "allow-network-power-on", Kind::Send,    "RSPW2   ", 0, "Allow turning on over the network"},
};
// clang-format on

}  // namespace

// The span views the static array itself, without a copy, so it and the pointers into it stay
// valid for the whole run. The rows stand in ascending order of id, but the ids have gaps: PowerOn
// is 20 and sits at index 15, because 16 to 19 are not used. An id is therefore no index into the
// span. A caption can be empty, as it is for VolumeZero.
std::span<const Action> ActionTable() { return kActions; }

// The result points into the table, which keeps ownership of the row. Digit3, id 33, gives the row
// with kind Digit, digit 3 and an empty command. A number from outside that is cast to an id may
// match nothing, as 29 does, so the caller has to check for null before reading the row.
const Action* FindAction(ActionId id) {
    // The search goes row by row and does not depend on their order. If two rows carried the same
    // id, the first would be found and the second never.
    const auto* found =
        std::find_if(std::begin(kActions), std::end(kActions), [id](const Action& a) { return a.id == id; });
    // The end iterator is one past the last row and must not be dereferenced, so it is turned into
    // null first.
    return found == std::end(kActions) ? nullptr : &*found;
}

}  // namespace kelvarin
