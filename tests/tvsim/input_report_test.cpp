// IAVD? as a client asks which input the TV shows: the external input's number after IAVDn, ITGD and a start
// on an input; ERR on a tuner, in standby, while warming up and on the few-commands model.
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/tvsim/raw_client.h"
#include "tools/tvsim/simulated_tv.h"

namespace kelvarin::tvsim {
namespace {

using testing::RawClient;

// The order matters: IAVDn counts from 1, so 1 is HDMI 1 and 3 is PC.
const std::vector<std::string> kThreeInputs = {"HDMI 1", "HDMI 2", "PC"};

// Rows are filled by position, so the order of the fields is part of the table. A new field
// belongs at the end with a default, or existing rows would change meaning.
struct InputCase {
    const char* name;
    std::vector<std::string> before;       // commands sent first, each answered OK
    std::string expected;                  // what every form of the query answers
    std::vector<std::string> inputs = {};  // none: the default AV1 .. AV8
    // Counts from 1; 0 starts on the tuner.
    int input = 0;                         // Options::input
    bool standby = false;
    bool fewCommands = false;
    std::chrono::milliseconds warmUp{0};
};

// The ITGD rows walk a ring: analogue tuner, digital tuner, first input and on to the last, then
// the tuner again. In the warming-up row, 60 seconds outlasts the queries, so they all fall within
// the warm-up.
const InputCase kCases[] = {
    {"after IAVD1", {"IAVD1   "}, "1\r"},
    {"after IAVD8", {"IAVD8   "}, "8\r"},
    {"after the last input of a model with three", {"IAVD3   "}, "3\r", kThreeInputs},
    {"started on an input", {}, "2\r", kThreeInputs, 2},
    {"started on the tuner", {}, "ERR\r"},
    {"ITGD from the analogue tuner: the digital tuner", {"ITGD    "}, "ERR\r"},
    {"ITGD twice from the analogue tuner: the first input", {"ITGD    ", "ITGD0   "}, "1\r"},
    {"ITGD from an input: the next", {"IAVD2   ", "ITGD    "}, "3\r", kThreeInputs},
    {"ITGD from the last input: the tuner again", {"IAVD3   ", "ITGD    "}, "ERR\r", kThreeInputs},
    {"after ITVD0", {"IAVD2   ", "ITVD0   "}, "ERR\r"},
    {"after IDTV", {"IAVD2   ", "IDTV    "}, "ERR\r"},
    {"after a channel key on an input", {"IAVD2   ", "CHUP    "}, "ERR\r"},
    {"in standby", {}, "ERR\r", {}, 2, true},
    {"turned off on an input", {"IAVD2   ", "POWR0   "}, "ERR\r"},
    {"turned on again: the input it had", {"IAVD2   ", "POWR0   ", "POWR1   "}, "2\r"},
    {"the few-commands model on an input", {}, "ERR\r", {}, 2, false, true},
    {"warming up on an input", {"POWR1   "}, "ERR\r", {}, 2, true, false, std::chrono::seconds(60)},
};

TEST(TvInputReportTest, AnswersTheExternalInputShownAndErrOtherwise) {
    for (const InputCase& c : kCases) {
        SCOPED_TRACE(c.name);
        Options options;
        // An empty list in a row stands for the model's default inputs, not for a TV without any.
        if (!c.inputs.empty()) options.model.inputs = c.inputs;
        options.model.fewCommands = c.fewCommands;
        options.model.warmUpTime = c.warmUp;
        options.input = c.input;
        options.standby = c.standby;
        SimulatedTv tv(options);
        RawClient client(tv.Port());
        for (const std::string& command : c.before) ASSERT_EQ(client.Ask(command), "OK\r") << command;
        // Taken after the preparing commands, so the comparison below covers the queries alone.
        const TvState before = tv.State();
        // One, two or four question marks, padded with spaces to four characters, must all be
        // understood alike.
        for (const char* query : {"IAVD?   ", "IAVD??  ", "IAVD????"})
            EXPECT_EQ(client.Ask(query), c.expected) << query;
        EXPECT_EQ(tv.State(), before) << "a query changes nothing";
    }
}

// The TV starts on input 1, where a proper query answers 1. On a tuner ERR would be the right
// answer anyway and would prove nothing about the malformed frames.
TEST(TvInputReportTest, OnlyAWellFormedQueryIsAnswered) {
    SimulatedTv tv({.input = 1});
    RawClient client(tv.Port());
    for (const char* frame : {"IAVD? ? ", "IAVD?1  ", "IAVD ?  ", "IAVD????  "}) {
        EXPECT_EQ(client.Ask(frame), "ERR\r") << frame;
    }
    EXPECT_EQ(client.Ask("IAVD?   "), "1\r");
}

TEST(TvInputReportTest, AStartOnAnInputTheModelLacksIsRefused) {
    Options options;
    options.model.inputs = kThreeInputs;
    options.input = 4;
    // The constructor itself must throw. With three inputs, 4 is the first number out of range.
    EXPECT_THROW(SimulatedTv tv(options), std::out_of_range);
}

}  // namespace
}  // namespace kelvarin::tvsim
