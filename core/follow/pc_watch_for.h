// What the host is to listen for so that the options can be followed.
#pragma once

#include "core/host/follow_pc_options.h"
#include "core/host/pc_power.h"

namespace kelvarin {

[[nodiscard]] PcWatch WatchFor(const FollowPcOptions& options);
// At least one option needs something of the PC heard.
[[nodiscard]] bool FollowsAnything(const FollowPcOptions& options);

}  // namespace kelvarin
