// The commands a remote needs beyond the menu's: every form of each query, the power-on setting, named
// inputs, the remote's keys, the TV's name, model and versions, and a model that knows only a few commands.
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

const std::vector<std::string> kHdmiInputs = {"HDMI 1", "HDMI 2", "HDMI 3", "HDMI 4", "PC"};

// Replaces just the model's inputs; the other options keep their defaults.
Options WithInputs(std::vector<std::string> inputs) {
    Options options;
    options.model.inputs = std::move(inputs);
    return options;
}

// Gives most of the queried values a known setting first. IAVD? needs an input other than the
// tuner, where it answers ERR, and RSPW1 replaces the default 2, so that the answer shows the new
// setting.
TEST(TvQueryTest, EveryQueryTakesOneToFourQuestionMarks) {
    SimulatedTv tv;
    RawClient client(tv.Port());
    ASSERT_EQ(client.Ask("IAVD2   "), "OK\r");
    ASSERT_EQ(client.Ask("MUTE1   "), "OK\r");
    ASSERT_EQ(client.Ask("RSPW1   "), "OK\r");
    const std::vector<std::pair<std::string, std::string>> queries = {
        {"POWR", "1\r"}, {"RSPW", "1\r"}, {"MUTE", "1\r"}, {"IAVD", "2\r"}, {"VOLM", "20\r"},
    };
    for (const auto& [word, answer] : queries) {
        for (const std::string param : {"?   ", "??  ", "??? ", "????"}) {
            SCOPED_TRACE(word + param);
            EXPECT_EQ(client.Ask(word + param), answer);
        }
        // The question marks have to start right after the word, stand together and be followed by
        // blanks alone.
        for (const std::string param : {"? ? ", " ?  ", "?1  ", "?x  "}) {
            SCOPED_TRACE(word + param);
            EXPECT_EQ(client.Ask(word + param), "ERR\r");
        }
    }
}

// The setting is a single digit from 0 to 2, so 12 is refused like 3, and a refused value leaves
// the last one standing. POWR1 is OK with setting 0 because the TV is on; from standby the same
// setting makes it ERR.
TEST(TvPowerOnSettingTest, TakesZeroToTwoAndAnswersIt) {
    SimulatedTv tv;
    RawClient client(tv.Port());
    RunSteps(tv, client,
             {
                 {"RSPW????", "2\r", {}},
                 {"RSPW0   ", "OK\r", [](TvState& s) { s.powerOnMode = 0; }},
                 {"RSPW????", "0\r", {}},
                 {"RSPW1   ", "OK\r", [](TvState& s) { s.powerOnMode = 1; }},
                 {"RSPW3   ", "ERR\r", {}},
                 {"RSPW12  ", "ERR\r", {}},
                 {"RSPW    ", "ERR\r", {}},
                 {"RSPW2   ", "OK\r", [](TvState& s) { s.powerOnMode = 2; }},
                 // Already on: POWR1 changes nothing, whatever the setting.
                 {"RSPW0   ", "OK\r", [](TvState& s) { s.powerOnMode = 0; }},
                 {"POWR1   ", "OK\r", {}},
             });
}

// The number counts the model's list from 1: IAVD1 is HDMI 1, IAVD5 is PC, and 6 is past the end
// of the five. Unlike a volume, it takes no leading zero, so 01 is refused. The expected state
// holds the input's name, while the query answers with its number.
TEST(TvInputTest, InputsAreTheModelsByNumberAndName) {
    SimulatedTv tv(WithInputs(kHdmiInputs));
    RawClient client(tv.Port());
    RunSteps(tv, client,
             {
                 {"IAVD????", "ERR\r", {}},  // on the tuner
                 {"IAVD1   ", "OK\r", [](TvState& s) { s.input = "HDMI 1"; }},
                 {"IAVD????", "1\r", {}},
                 {"IAVD5   ", "OK\r", [](TvState& s) { s.input = "PC"; }},
                 {"IAVD?   ", "5\r", {}},
                 {"IAVD6   ", "ERR\r", {}},
                 {"IAVD8   ", "ERR\r", {}},
                 {"IAVD0   ", "ERR\r", {}},
                 {"IAVD01  ", "ERR\r", {}},
                 {"IAVD    ", "ERR\r", {}},
                 {"ITVD0   ", "OK\r", [](TvState& s) { s.input = "TV"; }},
                 {"IAVD?   ", "ERR\r", {}},
                 {"IAVD4   ", "OK\r", [](TvState& s) { s.input = "HDMI 4"; }},
                 {"ITVD    ", "OK\r", [](TvState& s) { s.input = "TV"; }},
             });
}

// A round is the model's list plus the two tuners: seven presses for five inputs, three for one.
// The eighth press of the first case gives DTV again, so the round starts over.
TEST(TvInputTest, ToggleGoesFromTheTunersThroughTheModelsInputs) {
    struct Case {
        std::vector<std::string> inputs;
        std::vector<std::string> round;  // after each ITGD, from the analogue tuner
    };
    const std::vector<Case> cases = {
        {kHdmiInputs, {"DTV", "HDMI 1", "HDMI 2", "HDMI 3", "HDMI 4", "PC", "TV", "DTV"}},
        {{"HDMI"}, {"DTV", "HDMI", "TV"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inputs.front());
        // A new TV for each case, so that the round starts from the analogue tuner.
        SimulatedTv tv(WithInputs(c.inputs));
        RawClient client(tv.Port());
        for (const std::string& input : c.round) {
            ASSERT_EQ(client.Ask("ITGD    "), "OK\r");
            EXPECT_EQ(tv.State().input, input);
        }
        EXPECT_EQ(client.Ask("ITGD1   "), "ERR\r");
        EXPECT_EQ(client.Ask("ITGD?   "), "ERR\r");
    }
}

// All keys are pressed in turn on one TV. From volume 20, key 32 gives 19 and key 33 brings it
// back to 20, well away from 0 and 60, where a volume key can be without effect.
TEST(TvRemoteKeyTest, EveryKeyIsTakenAndOnlyTheVolumeKeysChangeTheState) {
    SimulatedTv tv;
    RawClient client(tv.Port());
    for (int key = 0; key <= 61; ++key) {
        SCOPED_TRACE(key);
        // Taken anew for each key, so that a wrong change is reported for the key that made it and
        // not for those after it.
        const TvState before = tv.State();
        const std::string digits = std::to_string(key);
        // Pads the parameter to four characters: 5 gets three blanks, 61 gets two.
        EXPECT_EQ(client.Ask("RCKY" + digits + std::string(4 - digits.size(), ' ')), "OK\r");
        TvState expected = before;
        if (key == 32) expected.volume -= 1;
        if (key == 33) expected.volume += 1;
        EXPECT_EQ(tv.State(), expected);
    }
    for (const std::string frame : {"RCKY62  ", "RCKY100 ", "RCKY-1  ", "RCKY 5  ", "RCKY?   ", "RCKY    "}) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(client.Ask(frame), "ERR\r");
    }
}

// Starts one below the maximum: the first press reaches 60, the second is OK without effect, and
// one press down gives 59, so the press at the limit was not stored up.
TEST(TvRemoteKeyTest, VolumeKeysStopAtTheModelsMaximum) {
    SimulatedTv tv({.volume = 59, .maxVolume = 60});
    RawClient client(tv.Port());
    RunSteps(tv, client,
             {
                 {"RCKY33  ", "OK\r", [](TvState& s) { s.volume = 60; }},
                 {"RCKY33  ", "OK\r", {}},
                 {"RCKY32  ", "OK\r", [](TvState& s) { s.volume = 59; }},
             });
}

// The parameter must be 1 alone: a question mark, 0, blanks and 11 are refused, each tried on one
// of the four commands.
TEST(TvIdentityTest, NameModelAndVersionsAnswerToParameterOne) {
    Options options;
    options.model.name = "Living room";
    options.model.model = "LC-40X";
    options.model.software = "U2.03";
    SimulatedTv tv(options);
    RawClient client(tv.Port());
    RunSteps(tv, client,
             {
                 {"TVNM1   ", "Living room\r", {}},
                 {"MNRD1   ", "LC-40X\r", {}},
                 {"SWVN1   ", "U2.03\r", {}},
                 {"IPPV1   ", "0100\r", {}},
                 {"TVNM?   ", "ERR\r", {}},
                 {"MNRD0   ", "ERR\r", {}},
                 {"SWVN    ", "ERR\r", {}},
                 {"IPPV11  ", "ERR\r", {}},
             });
    // A TV without options shows that the first three texts above came from the options and are
    // not fixed replies.
    SimulatedTv plain;
    RawClient plainClient(plain.Port());
    EXPECT_EQ(plainClient.Ask("TVNM1   "), "Kelvarin TV\r");
    EXPECT_EQ(plainClient.Ask("MNRD1   "), "KV-SIM40\r");
    EXPECT_EQ(plainClient.Ask("SWVN1   "), "1.00\r");
}

// The power-on setting is 2 by default, so POWR1 works from standby. The last step asks for the
// name again: it was ERR because of standby, not because the command is unknown.
TEST(TvIdentityTest, InStandbyTheNameIsErrLikeEveryOtherQuery) {
    SimulatedTv tv({.standby = true});
    RawClient client(tv.Port());
    RunSteps(tv, client,
             {
                 {"TVNM1   ", "ERR\r", {}},
                 {"MNRD1   ", "ERR\r", {}},
                 {"SWVN1   ", "ERR\r", {}},
                 {"IPPV1   ", "ERR\r", {}},
                 {"IAVD?   ", "ERR\r", {}},
                 {"MUTE?   ", "ERR\r", {}},
                 {"ITGD    ", "ERR\r", {}},
                 {"IAVD1   ", "ERR\r", {}},
                 {"POWR?   ", "0\r", {}},
                 {"RSPW?   ", "2\r", {}},
                 {"POWR1   ", "OK\r", [](TvState& s) { s.power = true; }},
                 {"TVNM1   ", "Kelvarin TV\r", {}},
             });
}

// What remains is POWR1, the mute toggle MUTE0 and the RCKY keys; the input toggle ITGD and the
// queries are refused even once the TV is on. The volume of 21 is the default 20 plus one press,
// so the RCKY33 sent in standby did not count. POWR0 is refused as well, so the last POWR1 finds
// the TV on and changes nothing.
TEST(TvFewCommandsTest, OnlyPowerOnMuteToggleAndKeysAreUnderstood) {
    Options options;
    options.model.fewCommands = true;
    options.standby = true;
    SimulatedTv tv(options);
    RawClient client(tv.Port());
    RunSteps(tv, client,
             {
                 {"POWR????", "ERR\r", {}},
                 {"RCKY33  ", "ERR\r", {}},  // in standby
                 {"POWR1   ", "OK\r", [](TvState& s) { s.power = true; }},
                 {"POWR?   ", "ERR\r", {}},
                 {"MUTE0   ", "OK\r", [](TvState& s) { s.mute = true; }},
                 {"MUTE0   ", "OK\r", [](TvState& s) { s.mute = false; }},
                 {"RCKY33  ", "OK\r", [](TvState& s) { s.volume = 21; }},
                 {"RCKY38  ", "OK\r", {}},
                 {"RCKY62  ", "ERR\r", {}},
                 {"MUTE1   ", "ERR\r", {}},
                 {"MUTE?   ", "ERR\r", {}},
                 {"VOLM????", "ERR\r", {}},
                 {"VOLM030 ", "ERR\r", {}},
                 {"TVNM1   ", "ERR\r", {}},
                 {"MNRD1   ", "ERR\r", {}},
                 {"RSPW????", "ERR\r", {}},
                 {"RSPW0   ", "ERR\r", {}},
                 {"IAVD1   ", "ERR\r", {}},
                 {"IAVD?   ", "ERR\r", {}},
                 {"ITGD    ", "ERR\r", {}},
                 {"ITVD0   ", "ERR\r", {}},
                 {"CHUP    ", "ERR\r", {}},
                 {"TEXT1   ", "ERR\r", {}},
                 {"POWR0   ", "ERR\r", {}},
                 {"POWR1   ", "OK\r", {}},
             });
}

}  // namespace
}  // namespace kelvarin::tvsim
