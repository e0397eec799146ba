// The steady clock in seconds with fractions: what the POSIX hosts answer as the core's Clock() and what
// the event loop's timers run on.
#pragma once

#include <chrono>

namespace kelvarin::posix {

inline double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace kelvarin::posix
