/*
 * Holds the dialog as a constant table and derives the lines of its input list from the remote's
 * buttons. An entry's x and y count from the dialog's client area, even inside a group: onAtWake
 * sits at y 154 in a group that starts at 134. The fields container and labelledBy refer to other
 * entries by their name string, so renaming a control means changing those too. The access keys
 * marked with & all differ. FollowPcInputChoices and FollowPcInputLine work on the same list, so a
 * line number from one fits the other.
 */
#include "core/follow/follow_pc_dialog_layout.h"

#include <array>
#include <string_view>

#include "core/actions/actions.h"
#include "core/host/follow_pc_options.h"
#include "core/remote/remote_buttons.h"

namespace kelvarin {
namespace {

using enum FollowPcControl;
using Kind = FollowPcControlKind;

// clang-format off
const std::array<FollowPcControlLayout, 20> kControls = {{
    {.control = OffGroup, .name = "offGroup", .kind = Kind::Group, .x = 8, .y = 8, .width = 344, .height = 118,
     .caption = "Turn the TV off when this PC"},
    {.control = OffAtSleep, .name = "offAtSleep", .kind = Kind::CheckBox, .x = 20, .y = 28, .width = 320, .height = 20,
     .caption = "&sleeps or hibernates", .container = "offGroup"},
    {.control = OffAtShutdown, .name = "offAtShutdown", .kind = Kind::CheckBox, .x = 20, .y = 50, .width = 320, .height = 20,
     .caption = "shuts &down or restarts", .container = "offGroup"},
    {.control = OffAtLock, .name = "offAtLock", .kind = Kind::CheckBox, .x = 20, .y = 72, .width = 320, .height = 20,
     .caption = "&locks, or turns the screen off", .container = "offGroup"},
    {.control = OffWhenIdle, .name = "offWhenIdle", .kind = Kind::CheckBox, .x = 20, .y = 96, .width = 158, .height = 20,
     .caption = "has had &no input for", .container = "offGroup"},
    {.control = IdleMinutes, .name = "idleMinutes", .kind = Kind::NumberBox, .x = 180, .y = 95, .width = 64, .height = 22,
     .caption = "", .tooltip = "From 1 to 1440 minutes (a day).", .container = "offGroup",
     .labelledBy = "offWhenIdle"},
    {.control = IdleMinutesUnit, .name = "idleMinutesUnit", .kind = Kind::Label, .x = 250, .y = 99, .width = 90, .height = 17,
     .caption = "minutes", .container = "offGroup"},
    {.control = OnGroup, .name = "onGroup", .kind = Kind::Group, .x = 8, .y = 134, .width = 344, .height = 72,
     .caption = "Turn the TV on when this PC"},
    {.control = OnAtWake, .name = "onAtWake", .kind = Kind::CheckBox, .x = 20, .y = 154, .width = 320, .height = 20,
     .caption = "&wakes", .container = "onGroup"},
    {.control = OnAtUnlock, .name = "onAtUnlock", .kind = Kind::CheckBox, .x = 20, .y = 176, .width = 320, .height = 20,
     .caption = "is &unlocked, or turns the screen on", .container = "onGroup"},
    {.control = InputLabel, .name = "inputLabel", .kind = Kind::Label, .x = 8, .y = 220, .width = 140, .height = 17,
     .caption = "T&hen switch the TV to:"},
    {.control = PcInput, .name = "pcInput", .kind = Kind::DropDown, .x = 150, .y = 216, .width = 202, .height = 24,
     .caption = "", .tooltip = "The input this PC is plugged into, chosen after the TV is turned on.",
     .labelledBy = "inputLabel"},
    {.control = Learn, .name = "learn", .kind = Kind::Button, .x = 150, .y = 246, .width = 202, .height = 25,
     .caption = "Lea&rn the input the TV shows now",
     .tooltip = "Asks the TV which input it shows and chooses that one."},
    {.control = LearnStatus, .name = "learnStatus", .kind = Kind::Label, .x = 8, .y = 276, .width = 344, .height = 30,
     .caption = ""},
    {.control = OnlyWhenShowingPc, .name = "onlyWhenShowingPc", .kind = Kind::CheckBox, .x = 8, .y = 310, .width = 344, .height = 20,
     .caption = "Turn it off only while it shows this PC's &input",
     .tooltip = "Leaves the TV on while it shows another input or the TV tuner."},
    {.control = CannotTellLabel, .name = "cannotTellLabel", .kind = Kind::Label, .x = 28, .y = 334, .width = 324, .height = 17,
     .caption = "A TV that cannot tell which input it shows:"},
    {.control = CannotTellOff, .name = "cannotTellOff", .kind = Kind::RadioButton, .x = 40, .y = 354, .width = 150, .height = 20,
     .caption = "turn it &off anyway"},
    {.control = CannotTellLeave, .name = "cannotTellLeave", .kind = Kind::RadioButton, .x = 196, .y = 354, .width = 150, .height = 20,
     .caption = "le&ave it on"},
    {.control = Ok, .name = "ok", .kind = Kind::Button, .x = 184, .y = 388, .width = 80, .height = 25,
     .caption = "OK", .defaultButton = true},
    {.control = Cancel, .name = "cancel", .kind = Kind::Button, .x = 272, .y = 388, .width = 80, .height = 25,
     .caption = "Cancel", .cancelButton = true},
}};
// clang-format on

const FollowPcDialogLayout kDialog{
    .title = "With this PC...",
    .clientWidth = 360,
    .clientHeight = 421,
    .fontName = "MS Sans Serif",
    .fontPoints = 8.25,
    .controls = kControls,
};

// InputOf takes the character right after this prefix as the input number.
constexpr std::string_view kInputCommand = "IAVD";

// The input an action switches to; kNoInput for one that switches to none of them.
uint8_t InputOf(ActionId id) {
    const Action* action = FindAction(id);
    // An unknown action, or one that is not a Send, names no input; the null test has to come
    // before kind is read.
    if (action == nullptr || action->kind != ActionKind::Send) return kNoInput;
    const std::string_view command = action->command;
    // The length test keeps the index below inside the text: a bare "IAVD" has nothing at position
    // 4.
    if (!command.starts_with(kInputCommand) || command.size() <= kInputCommand.size()) return kNoInput;
    const char digit = command[kInputCommand.size()];
    // "IAVD3" gives 3; "IAVD?" and "IAVD0" give kNoInput. Characters after this one are not looked
    // at.
    return digit >= '1' && digit <= '9' ? static_cast<uint8_t>(digit - '0') : kNoInput;
}

}  // namespace

// Hands out the one table by reference; it lasts as long as the program.
const FollowPcDialogLayout& FollowPcDialogTable() { return kDialog; }

const FollowPcControlLayout& FindFollowPcControl(FollowPcControl control) { return kDialog.Find(control); }

std::vector<FollowPcInputChoice> FollowPcInputChoices() {
    std::vector<FollowPcInputChoice> choices{{kNoInput, "(keep the TV's input)"}};
    for (const RemoteButton& button : RemoteButtonTable()) {
        // Buttons for other actions add no line, so a line number is not a button's position in
        // the table. Two buttons for the same input would give two lines.
        if (const uint8_t input = InputOf(button.action); input != kNoInput) choices.push_back({input, button.caption});
    }
    return choices;
}

std::size_t FollowPcInputLine(uint8_t input) {
    // The list is built anew on each call, so a change to the buttons or their order is followed
    // here without further edits.
    const std::vector<FollowPcInputChoice> choices = FollowPcInputChoices();
    for (std::size_t line = 0; line < choices.size(); ++line) {
        if (choices[line].input == input) return line;
    }
    // An input without a button falls back to the keep line.
    return 0;
}

}  // namespace kelvarin
