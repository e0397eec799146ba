// kelvarin-tvsim's command line: the options of the simulated TV it runs.
#pragma once

#include <chrono>
#include <optional>

#include "tools/tvsim/simulated_tv.h"

namespace kelvarin::tvsim {

extern const char* const kUsage;

struct ProgramOptions {
    Options tv;
    // How long the TV leaves the network on each SIGUSR1; 0: it stays.
    std::chrono::milliseconds offNetwork{0};
};

// The options, or nothing after a message on stderr.
std::optional<ProgramOptions> ParseCommandLine(int argc, char** argv);

}  // namespace kelvarin::tvsim
