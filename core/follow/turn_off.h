// The TV off as the PC leaves (sleeps, shuts down, locks, idles): POWR0, and with the guard only while the TV
// shows this PC's input, asked with IAVD? just before. Nothing is told: the user is leaving.
#pragma once

#include <functional>

#include "core/commands/command_queue.h"
#include "core/commands/exchange_steps.h"
#include "core/follow/tv_number_reply.h"
#include "core/host/follow_pc_options.h"

namespace kelvarin {

// What the guard's answer means for the turn-off; always true without the guard.
[[nodiscard]] bool TurnOffWanted(const FollowPcOptions& options, const TvNumberReply& shows);

// One command of the queue. `ended` runs as soon as the TV has had its last word (or could not be reached), before
// the command's turn ends. `current` is asked before each exchange: false once the PC is back, and nothing more goes
// out.
[[nodiscard]] CommandQueue::Job TurnOffJob(ExchangeSteps& steps, const FollowPcOptions& options,
                                           std::function<bool()> current, std::function<void()> ended);

}  // namespace kelvarin
