// What the controls of "With this PC..." show of the options, which of them can be used, and the options as the
// user changes them: the same for every host, which only draws the controls and reports their clicks.
#pragma once

#include <cstdint>
#include <string>

#include "core/follow/follow_pc_dialog_layout.h"
#include "core/host/follow_pc_options.h"

namespace kelvarin {

// A check box or a radio button: whether it is ticked.
bool FollowPcTicked(const FollowPcOptions& options, FollowPcControl control);
// The options after the user ticked or cleared it; a radio button is only ever ticked.
void SetFollowPcTicked(FollowPcOptions& options, FollowPcControl control, bool ticked);
// Whether the control can be used as the options stand: the minutes with their box, the guard once an input is
// chosen, and what a TV that cannot tell gets with the guard.
bool FollowPcEnabled(const FollowPcOptions& options, FollowPcControl control);
// The minutes as typed into a field that takes digits only: kept in 1..1440; `before` for no digits at all.
uint32_t IdleMinutesFromText(const std::string& text, uint32_t before);

}  // namespace kelvarin
