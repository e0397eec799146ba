// What the simulated TV answers to each command and what the command does to its state, seen over one
// loopback connection like a client that keeps it open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tvsim/protocol_steps.h"
#include "tests/tvsim/raw_client.h"
#include "tools/tvsim/simulated_tv.h"

namespace kelvarin::tvsim {
namespace {

using testing::RawClient;
using testing::RunSteps;

// Gives each test a TV of its own with default options and one connection to it. The member order
// matters: client is built from tv.Port(), so tv has to exist first, and on teardown the
// connection closes before the TV goes away.
class TvProtocolTest : public ::testing::Test {
protected:
    SimulatedTv tv;
    RawClient client{tv.Port()};
};

// Pins the starting values that the tables below count on: VOLM? answers 20 before anything is
// set, and VOLM061 is refused because the maximum is 60.
TEST_F(TvProtocolTest, StartsOnAtVolume20OfAtMost60OnTheAnalogueTuner) {
    const TvState s = tv.State();
    EXPECT_TRUE(s.power);
    EXPECT_EQ(s.volume, 20);
    EXPECT_EQ(s.maxVolume, 60);
    EXPECT_FALSE(s.mute);
    EXPECT_EQ(s.input, "TV");
    EXPECT_FALSE(s.digital);
    EXPECT_FALSE(s.teletext);
}

// The steps share one state, so their order matters. A volume may have leading zeros or not (030,
// 5), but its digits start right after the word and have no gap. MUTE0 toggles, MUTE1 mutes and
// MUTE2 unmutes: after MUTE1 and a query, MUTE0 gives false, the next MUTE0 true, and a repeated
// MUTE2 changes nothing. VOLM000 leaves the volume at 0, from where RCKY33 makes it 1 and RCKY32
// brings it back; one more RCKY32 is OK but stays at 0.
TEST_F(TvProtocolTest, VolumeAndMute) {
    RunSteps(tv, client,
             {
                 {"POWR?   ", "1\r", {}},
                 {"VOLM?   ", "20\r", {}},
                 {"VOLM??  ", "20\r", {}},
                 {"VOLM????", "20\r", {}},
                 {"VOLM030 ", "OK\r", [](TvState& s) { s.volume = 30; }},
                 {"VOLM????", "30\r", {}},
                 {"VOLM5   ", "OK\r", [](TvState& s) { s.volume = 5; }},
                 {"VOLM060 ", "OK\r", [](TvState& s) { s.volume = 60; }},
                 {"VOLM000 ", "OK\r", [](TvState& s) { s.volume = 0; }},
                 {"VOLM061 ", "ERR\r", {}},
                 {"VOLM100 ", "ERR\r", {}},
                 {"VOLM-01 ", "ERR\r", {}},
                 {"VOLM 30 ", "ERR\r", {}},
                 {"VOLM3 0 ", "ERR\r", {}},
                 {"VOLM?x  ", "ERR\r", {}},
                 {"VOLM    ", "ERR\r", {}},
                 {"MUTE?   ", "2\r", {}},
                 {"MUTE1   ", "OK\r", [](TvState& s) { s.mute = true; }},
                 {"MUTE?   ", "1\r", {}},
                 {"MUTE0   ", "OK\r", [](TvState& s) { s.mute = false; }},
                 {"MUTE0   ", "OK\r", [](TvState& s) { s.mute = true; }},
                 {"MUTE2   ", "OK\r", [](TvState& s) { s.mute = false; }},
                 {"MUTE2   ", "OK\r", {}},
                 {"MUTE3   ", "ERR\r", {}},
                 {"RCKY33  ", "OK\r", [](TvState& s) { s.volume = 1; }},
                 {"RCKY32  ", "OK\r", [](TvState& s) { s.volume = 0; }},
                 {"RCKY32  ", "OK\r", {}},
                 {"RCKY0   ", "OK\r", {}},
                 {"RCKY61  ", "OK\r", {}},
                 {"RCKY62  ", "ERR\r", {}},
             });
}

// Digital channels need all four digits, so 0007 is taken while 0000 and a lone 7 are refused.
// Analogue channels run from 1 to 135 and wrap round: CHUP at 135 gives 1, CHDW at 1 gives 135.
// Each tuner keeps its own channel number while the other one is on.
TEST_F(TvProtocolTest, InputsAndChannels) {
    RunSteps(tv, client,
             {
                 {"IDTV    ", "OK\r",
                  [](TvState& s) {
                      // Input name and digital flag have to change together here, since the whole
                      // state is compared and leaving one out fails the step.
                      s.input = "DTV";
                      s.digital = true;
                  }},
                 {"DTVD0007", "OK\r", [](TvState& s) { s.digitalChannel = 7; }},
                 {"DTVD1234", "OK\r", [](TvState& s) { s.digitalChannel = 1234; }},
                 {"DTVD0000", "ERR\r", {}},
                 {"DTVD7   ", "ERR\r", {}},
                 {"DTVD????", "1234\r", {}},
                 {"DTUP    ", "OK\r", [](TvState& s) { s.digitalChannel = 1235; }},
                 {"DTDW    ", "OK\r", [](TvState& s) { s.digitalChannel = 1234; }},
                 {"ITVD    ", "OK\r",
                  [](TvState& s) {
                      s.input = "TV";
                      s.digital = false;
                  }},
                 {"IDTV0   ", "OK\r",
                  [](TvState& s) {
                      // IDTV0 does the same as IDTV with a blank parameter, as ITVD0 below does
                      // for ITVD.
                      s.input = "DTV";
                      s.digital = true;
                  }},
                 {"ITVD0   ", "OK\r",
                  [](TvState& s) {
                      s.input = "TV";
                      s.digital = false;
                  }},
                 {"ITVD1   ", "ERR\r", {}},
                 {"DCCH07  ", "OK\r", [](TvState& s) { s.analogueChannel = 7; }},
                 {"DCCH135 ", "OK\r", [](TvState& s) { s.analogueChannel = 135; }},
                 {"DCCH00  ", "ERR\r", {}},
                 {"DCCH136 ", "ERR\r", {}},
                 {"DCCH1234", "ERR\r", {}},
                 {"DCCH?   ", "135\r", {}},
                 {"CHUP    ", "OK\r", [](TvState& s) { s.analogueChannel = 1; }},
                 {"CHDW    ", "OK\r", [](TvState& s) { s.analogueChannel = 135; }},
                 {"CHUP1   ", "ERR\r", {}},
                 {"CHUP?   ", "ERR\r", {}},
                 // The channel keys of the other tuner switch to it.
                 {"DTUP    ", "OK\r",
                  [](TvState& s) {
                      // DTUP switches the tuner and steps the channel in one go: 1234, kept since
                      // the earlier DTDW, becomes 1235.
                      s.input = "DTV";
                      s.digital = true;
                      s.digitalChannel = 1235;
                  }},
                 {"CHDW    ", "OK\r",
                  [](TvState& s) {
                      s.input = "TV";
                      s.digital = false;
                      s.analogueChannel = 134;
                  }},
                 {"IAVD?   ", "ERR\r", {}},
                 {"IAVD3   ", "OK\r", [](TvState& s) { s.input = "AV3"; }},
                 {"IAVD?   ", "3\r", {}},
                 {"IAVD0   ", "ERR\r", {}},
                 {"IAVD9   ", "ERR\r", {}},
                 {"TEXT1   ", "OK\r", [](TvState& s) { s.teletext = true; }},
                 {"TEXT?   ", "1\r", {}},
                 {"TEXT2   ", "ERR\r", {}},
                 {"TEXT0   ", "OK\r", [](TvState& s) { s.teletext = false; }},
             });
}

// Starts on the analogue tuner, so the first ITGD goes to DTV, the next eight go through AV1 to
// AV8 and the tenth returns to TV.
TEST_F(TvProtocolTest, ToggleInputGoesRoundAllInputs) {
    const std::vector<std::string> expected = {"DTV", "AV1", "AV2", "AV3", "AV4", "AV5", "AV6", "AV7", "AV8", "TV"};
    for (const std::string& input : expected) {
        SCOPED_TRACE(input);
        EXPECT_EQ(client.Ask("ITGD    "), "OK\r");
        EXPECT_EQ(tv.State().input, input);
    }
    // The input name alone would not show this: the flag that goes with DTV has to be clear again
    // once the round ends on TV.
    EXPECT_FALSE(tv.State().digital);
}

// Ask adds the CR, so the last three rejected frames have five, nine and no characters before it,
// where a valid one has eight. Each must get exactly one ERR: a surplus reply would shift the
// later ones and surface at the last query, which expects 20.
TEST_F(TvProtocolTest, UnknownAndMalformedCommandsAreRejected) {
    RunSteps(tv, client,
             {
                 {"ABCD    ", "ERR\r", {}},
                 {"powr0   ", "ERR\r", {}},
                 {"POWR2   ", "ERR\r", {}},
                 {"POWR    ", "ERR\r", {}},
                 {"        ", "ERR\r", {}},
                 {"VOLM?", "ERR\r", {}},
                 {"VOLM030  ", "ERR\r", {}},
                 {"", "ERR\r", {}},
                 {"VOLM????", "20\r", {}},
             });
}

// RSPW is understood in standby too and decides whether POWR1 works: with 0 it is refused, with 2
// it turns the TV on. The final 20 shows that VOLM030 and RCKY33 had no effect while in standby.
TEST_F(TvProtocolTest, InStandbyOnlyPowerCommandsAreUnderstood) {
    RunSteps(tv, client,
             {
                 {"POWR0   ", "OK\r", [](TvState& s) { s.power = false; }},
                 {"POWR?   ", "0\r", {}},
                 {"POWR0   ", "OK\r", {}},
                 {"VOLM????", "ERR\r", {}},
                 {"VOLM030 ", "ERR\r", {}},
                 {"MUTE1   ", "ERR\r", {}},
                 {"IDTV    ", "ERR\r", {}},
                 {"CHUP    ", "ERR\r", {}},
                 {"TEXT1   ", "ERR\r", {}},
                 {"RCKY33  ", "ERR\r", {}},
                 // Power-on over IP only when the TV allows it.
                 {"RSPW0   ", "OK\r", [](TvState& s) { s.powerOnMode = 0; }},
                 {"RSPW?   ", "0\r", {}},
                 {"POWR1   ", "ERR\r", {}},
                 {"RSPW3   ", "ERR\r", {}},
                 {"RSPW2   ", "OK\r", [](TvState& s) { s.powerOnMode = 2; }},
                 {"POWR1   ", "OK\r", [](TvState& s) { s.power = true; }},
                 {"VOLM????", "20\r", {}},
             });
}

// The limit moves with the option: 100 is accepted here though the default maximum is 60, and 101
// is one too many.
TEST(TvOptionsTest, VolumeAndItsMaximumComeFromTheOptions) {
    SimulatedTv tv({.volume = 98, .maxVolume = 100});
    RawClient client(tv.Port());
    EXPECT_EQ(client.Ask("VOLM????"), "98\r");
    EXPECT_EQ(client.Ask("VOLM100 "), "OK\r");
    EXPECT_EQ(client.Ask("VOLM101 "), "ERR\r");
    EXPECT_EQ(tv.State().volume, 100);
}

TEST(TvOptionsTest, StateSetByTheTestIsWhatTheTvAnswers) {
    SimulatedTv tv;
    RawClient client(tv.Port());
    tv.SetVolume(55);
    EXPECT_EQ(client.Ask("VOLM????"), "55\r");
    // Edits a full copy and hands it back, so that fields not touched, such as the volume of 55,
    // keep their values.
    TvState state = tv.State();
    state.mute = true;
    state.input = "AV2";
    tv.SetState(state);
    EXPECT_EQ(client.Ask("MUTE?   "), "1\r");
    EXPECT_EQ(client.Ask("IAVD?   "), "2\r");
    tv.SetPower(false);
    EXPECT_EQ(client.Ask("POWR?   "), "0\r");
    EXPECT_EQ(client.Ask("VOLM????"), "ERR\r");
}

}  // namespace
}  // namespace kelvarin::tvsim
