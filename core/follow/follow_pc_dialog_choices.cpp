/*
 * Maps the dialog's controls to the fields of FollowPcOptions, for reading, changing and enabling
 * them. Check boxes go through BoxOption, which points at one bool; the two radio buttons share
 * the field whenTvCannotTell and are compared with it directly. The functions keep no state, so
 * what is enabled is worked out afresh from the options passed in.
 */
#include "core/follow/follow_pc_dialog_choices.h"

#include <algorithm>

namespace kelvarin {
namespace {

using enum FollowPcControl;

// The check boxes' options; null for a control that is none of them.
template <typename Options>
auto BoxOption(Options& options, FollowPcControl control) -> decltype(&options.offAtSleep) {
    // Const options give a const bool*, others a bool*, so one switch serves both reading and
    // writing.
    switch (control) {
        case OffAtSleep:
            return &options.offAtSleep;
        case OffAtShutdown:
            return &options.offAtShutdown;
        case OffAtLock:
            return &options.offAtLock;
        case OffWhenIdle:
            return &options.offWhenIdle;
        case OnAtWake:
            return &options.onAtWake;
        case OnAtUnlock:
            return &options.onAtUnlock;
        case OnlyWhenShowingPc:
            return &options.onlyWhenShowingPc;
        default:
            return nullptr;
    }
}

}  // namespace

bool FollowPcTicked(const FollowPcOptions& options, FollowPcControl control) {
    if (control == CannotTellOff) return options.whenTvCannotTell == WhenTvCannotTell::TurnOffAnyway;
    if (control == CannotTellLeave) return options.whenTvCannotTell == WhenTvCannotTell::LeaveIt;
    const bool* option = BoxOption(options, control);
    return option != nullptr && *option;
}

void SetFollowPcTicked(FollowPcOptions& options, FollowPcControl control, bool ticked) {
    // Clearing a radio button changes nothing here; ticking its partner overwrites the shared
    // value.
    if (control == CannotTellOff && ticked) options.whenTvCannotTell = WhenTvCannotTell::TurnOffAnyway;
    if (control == CannotTellLeave && ticked) options.whenTvCannotTell = WhenTvCannotTell::LeaveIt;
    if (bool* option = BoxOption(options, control)) *option = ticked;
}

bool FollowPcEnabled(const FollowPcOptions& options, FollowPcControl control) {
    const bool guardOpen = options.pcInput != kNoInput;
    switch (control) {
        case IdleMinutes:
        case IdleMinutesUnit:
            return options.offWhenIdle;
        case OnlyWhenShowingPc:
            return guardOpen;
        case CannotTellLabel:
        case CannotTellOff:
        case CannotTellLeave:
            // Both are tested because onlyWhenShowingPc can stay true after the input is set back
            // to kNoInput.
            return guardOpen && options.onlyWhenShowingPc;
        default:
            return true;
    }
}

uint32_t IdleMinutesFromText(const std::string& text, uint32_t before) {
    uint32_t minutes = 0;
    bool anyDigit = false;
    for (const char c : text) {
        // Other characters are skipped, so "1a5" reads as 15.
        if (c < '0' || c > '9') continue;
        anyDigit = true;
        // Past the limit it stays there: more digits cannot bring it back.
        minutes = std::min<uint32_t>(minutes * 10 + static_cast<uint32_t>(c - '0'), kMaxIdleMinutes + 1);
    }
    if (!anyDigit) return before;
    // "14400" is held at 1441 and becomes 1440; "0" becomes 1.
    return std::clamp(minutes, kMinIdleMinutes, kMaxIdleMinutes);
}

}  // namespace kelvarin
