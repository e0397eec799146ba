// One client connection of the simulated TV, served on its own thread until the client leaves, the TV closes
// it (idle, or as told to misbehave) or the TV stops.
#pragma once

#include <chrono>

#include "tools/tvsim/server_state.h"
#include "tools/tvsim/socket_util.h"

namespace kelvarin::tvsim {

// `fd` is a connected, non-blocking socket; it is closed on return.
void ServeConnection(UniqueFd fd, ServerState& state, const StopSignal& stop, std::chrono::milliseconds idleTimeout);

}  // namespace kelvarin::tvsim
