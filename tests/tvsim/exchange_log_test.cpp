// The lines kelvarin-tvsim prints: the state after each command, remote keys by name, and events.
#include "tools/tvsim/exchange_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvarin::tvsim {
namespace {

// The same command appears with different replies because the name is appended by the reply as
// well as by the command. RCKY33 gives "volume up" after OK, and nothing after ERR or silence.
// Codes 10, 39, 47 and 61 sit just outside the named ranges, so they must show a bare number.
TEST(TvLogTest, NamesTheRemoteKeysItKnows) {
    struct Case {
        std::string command;
        std::string reply;
        std::string shown;  // what comes between the reply and the state
    };
    const std::vector<Case> cases = {
        {"RCKY0   ", "OK\r", " (key 0, digit 0)"},
        {"RCKY9   ", "OK\r", " (key 9, digit 9)"},
        {"RCKY32  ", "OK\r", " (key 32, volume down)"},
        {"RCKY33  ", "OK\r", " (key 33, volume up)"},
        {"RCKY38  ", "OK\r", " (key 38, menu)"},
        {"RCKY40  ", "OK\r", " (key 40, up)"},
        {"RCKY41  ", "OK\r", " (key 41, down)"},
        {"RCKY42  ", "OK\r", " (key 42, left)"},
        {"RCKY43  ", "OK\r", " (key 43, right)"},
        {"RCKY44  ", "OK\r", " (key 44, OK)"},
        {"RCKY45  ", "OK\r", " (key 45, return)"},
        {"RCKY46  ", "OK\r", " (key 46, exit)"},
        {"RCKY10  ", "OK\r", " (key 10)"},
        {"RCKY39  ", "OK\r", " (key 39)"},
        {"RCKY47  ", "OK\r", " (key 47)"},
        {"RCKY61  ", "OK\r", " (key 61)"},
        // Not taken: no key.
        {"RCKY33  ", "ERR\r", ""},
        {"RCKY62  ", "ERR\r", ""},
        {"RCKY33  ", "", ""},
        {"VOLM033 ", "OK\r", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command + " " + c.reply);
        // The log prints the CR as the two characters \r, so the real CR is cut off and the
        // spelled one put back: OK plus CR becomes "OK\r" in quotes. This relies on each non-empty
        // reply in the table ending in one CR.
        const std::string reply =
            c.reply.empty() ? "(no answer)" : "\"" + c.reply.substr(0, c.reply.size() - 1) + "\\r\"";
        EXPECT_EQ(FormatExchange({c.command, c.reply, TvState{}}),
                  "\"" + c.command + "\" -> " + reply + c.shown + " | " + FormatState(TvState{}));
    }
}

// With power false, startingUp decides between "starting" and "off", so clearing it at the end
// changes the text without touching power. Setting digital switches the channel from TV 1 to DTV
// 7, read from digitalChannel.
TEST(TvLogTest, ShowsPowerTheSettingAndTheInputsName) {
    TvState s;
    EXPECT_EQ(FormatState(s), "power on, RSPW 2, volume 20/60, mute off, input TV, channel TV 1, teletext off");
    s.power = false;
    s.startingUp = true;
    s.powerOnMode = 0;
    s.mute = true;
    s.input = "HDMI 2";
    EXPECT_EQ(FormatState(s),
              "power starting, RSPW 0, volume 20/60, mute on, input HDMI 2, channel TV 1, teletext off");
    s.startingUp = false;
    s.digital = true;
    s.digitalChannel = 7;
    EXPECT_EQ(FormatEvent("started", s),
              "started | power off, RSPW 0, volume 20/60, mute on, input HDMI 2, channel DTV 7, teletext off");
}

}  // namespace
}  // namespace kelvarin::tvsim
