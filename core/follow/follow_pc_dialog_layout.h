// The dialog "With this PC..." as data: every control with its place, size and text, drawn alike by every
// desktop host. Places and sizes are client pixels at 96 dots per inch, in the settings window's font.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/app/window_layout.h"

namespace kelvarin {

enum class FollowPcControl : uint8_t {
    OffGroup,
    OffAtSleep,
    OffAtShutdown,
    OffAtLock,
    OffWhenIdle,
    IdleMinutes,
    IdleMinutesUnit,
    OnGroup,
    OnAtWake,
    OnAtUnlock,
    InputLabel,
    PcInput,
    Learn,
    LearnStatus,  // what the learn button's question to the TV found
    OnlyWhenShowingPc,
    CannotTellLabel,
    CannotTellOff,
    CannotTellLeave,
    Ok,
    Cancel,
};

enum class FollowPcControlKind : uint8_t { Group, Label, CheckBox, NumberBox, DropDown, Button, RadioButton };

struct FollowPcControlLayout {
    FollowPcControl control;
    const char* name;  // the control's object name, for tools that find it (screen readers, test drivers)
    FollowPcControlKind kind;
    int x;
    int y;
    int width;
    int height;
    const char* caption;          // "&" marks the access key
    const char* tooltip = "";     // empty: none
    const char* container = "";   // the name of the group that holds it; empty: the dialog
    const char* labelledBy = "";  // the label that names a field, and takes its access key
    bool defaultButton = false;   // Enter
    bool cancelButton = false;    // Escape
};

// Its controls in the order Tab goes through those that take the focus; a group comes before what it holds.
using FollowPcDialogLayout = TableWindow<FollowPcControlLayout>;

inline constexpr uint32_t kMinIdleMinutes = 1;
inline constexpr uint32_t kMaxIdleMinutes = 1440;

const FollowPcDialogLayout& FollowPcDialogTable();
const FollowPcControlLayout& FindFollowPcControl(FollowPcControl control);

// A line of the drop-down list "Then switch the TV to:".
struct FollowPcInputChoice {
    uint8_t input;  // kNoInput: the TV keeps its input
    std::string caption;
};

// "(keep the TV's input)", then the inputs of the remote window's buttons, in their order.
std::vector<FollowPcInputChoice> FollowPcInputChoices();
// The line of `input` in FollowPcInputChoices(); the first line for one the list does not hold.
std::size_t FollowPcInputLine(uint8_t input);

}  // namespace kelvarin
