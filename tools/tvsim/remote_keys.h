// Names of the remote's keys that RCKY sends, for the simulated TV's log.
#pragma once

#include <string>

namespace kelvarin::tvsim {

// "digit 7", "volume up", "menu", "up" ...; empty for a code without a known name. The manuals hold the
// full table, which varies by model; the names of 40..46 are this simulator's own reading of "navigation,
// OK and return".
std::string RemoteKeyName(int key);

}  // namespace kelvarin::tvsim
