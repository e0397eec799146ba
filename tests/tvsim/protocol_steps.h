// A table of commands, their replies and what each does to the TV's state, run over one connection.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tests/tvsim/raw_client.h"
#include "tools/tvsim/simulated_tv.h"

namespace kelvarin::tvsim::testing {

struct Step {
    std::string command;
    std::string reply;
    std::function<void(TvState&)> change;  // what the command does to the state; none: no change
};

// Sends the steps in order and checks each reply and the whole state after each step, so that a command
// that touches more than it should is caught as well.
void RunSteps(SimulatedTv& tv, RawClient& client, const std::vector<Step>& steps);

}  // namespace kelvarin::tvsim::testing
