/*
 * Plays a command table against one TV, with an expected state that builds up from step to step.
 */
#include "tests/tvsim/protocol_steps.h"

#include <gtest/gtest.h>

namespace kelvarin::tvsim::testing {

void RunSteps(SimulatedTv& tv, RawClient& client, const std::vector<Step>& steps) {
    TvState expected = tv.State();
    for (const Step& step : steps) {
        SCOPED_TRACE("command \"" + step.command + "\"");
        EXPECT_EQ(client.Ask(step.command), step.reply);
        // Calling an empty std::function would throw std::bad_function_call.
        if (step.change) step.change(expected);
        EXPECT_EQ(tv.State(), expected);
    }
}

}  // namespace kelvarin::tvsim::testing
