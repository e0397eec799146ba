// kelvarin-tvsim's command line: the options of the simulated TV it runs.
#pragma once

#include <optional>

#include "tools/tvsim/simulated_tv.h"

namespace kelvarin::tvsim {

extern const char* const kUsage;

// The options, or nothing after a message on stderr.
std::optional<Options> ParseCommandLine(int argc, char** argv);

}  // namespace kelvarin::tvsim
