/*
 * Runs tables of command lines through ParseCommandLine and compares the request that comes back
 * with the fields each row names. Switches match in any letter case, and the text after the first
 * "/CMD=" becomes the command, in upper case, up to a line break. The last test gives the same
 * words once as a list and once as the joined line, and both must lead to the same request in the
 * fields it compares. The tests share no state, so their order does not matter.
 */
#include "core/app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvarin {
namespace {

TEST(CommandLine, SwitchesAndCommandText) {
    struct Case {
        const char* line;
        bool hasCommand;
        std::string command;
        bool tray;
    };
    // Position counts around "/CMD=": "/TRAY /CMD=MUTE0" gives the command "MUTE0", while
    // "/CMD=VOLM010 /TRAY" keeps the switch as part of the command and still sets tray. "/CMD="
    // with nothing behind it sets hasCommand all the same, so the flag and not the text tells
    // whether a command was given. Blanks around the text survive, and "/CMDX=1" is no command
    // because the equals sign has to follow at once.
    const Case cases[] = {
        {"", false, "", false},
        {"/CMD=POWR0", true, "POWR0", false},
        {"/cmd=powr0", true, "POWR0", false},
        {"/TRAY", false, "", true},
        {"/tray", false, "", true},
        {"/TRAY /CMD=MUTE0", true, "MUTE0", true},
        {"/CMD=VOLM010 /TRAY", true, "VOLM010 /TRAY", true},
        {"/CMD=", true, "", false},
        {"/CMD=A /CMD=B", true, "A /CMD=B", false},
        {"x /CMD=  ab  ", true, "  AB  ", false},
        {"/CMDX=1", false, "", false},
        {"/CMD=DCCH07\r\nignored", true, "DCCH07", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const CommandLineRequest r = ParseCommandLine(c.line);
        EXPECT_EQ(r.hasCommand, c.hasCommand);
        EXPECT_EQ(r.command, c.command);
        EXPECT_EQ(r.tray, c.tray);
    }
}

TEST(CommandLine, AutostartSwitch) {
    struct Case {
        const char* line;
        AutostartSwitch autostart;
    };
    // None means that the switch with its equals sign does not occur, Invalid that it occurs with
    // a value other than ON or OFF. The value is compared whole: "ONX" starts with ON and is still
    // Invalid.
    const Case cases[] = {
        {"", AutostartSwitch::None},
        {"/AUTOSTART=ON", AutostartSwitch::On},
        {"/autostart=off", AutostartSwitch::Off},
        {"/Autostart=On /TRAY", AutostartSwitch::On},
        {"/TRAY /AUTOSTART=OFF", AutostartSwitch::Off},
        {"/AUTOSTART=", AutostartSwitch::Invalid},
        {"/AUTOSTART=YES", AutostartSwitch::Invalid},
        {"/AUTOSTART=ONX", AutostartSwitch::Invalid},
        {"/AUTOSTART", AutostartSwitch::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ParseCommandLine(c.line).autostart, c.autostart);
    }
    // The command keeps everything behind "/CMD=", the switch included; the switch still counts.
    const CommandLineRequest both = ParseCommandLine("/AUTOSTART=ON /CMD=POWR0");
    // The switch comes before "/CMD=" in this line, so the command is "POWR0" alone.
    EXPECT_EQ(both.autostart, AutostartSwitch::On);
    EXPECT_EQ(both.command, "POWR0");
}

TEST(CommandLine, LoginSwitchesStandBeforeTheCommandAsWordsOfTheirOwn) {
    struct Case {
        const char* line;
        bool login;
        bool forgetLogin;
        std::string command;
    };
    // Unlike /TRAY, which counts even behind "/CMD=", these two count only in front of it: "/CMD=X
    // /FORGETLOGIN" leaves forgetLogin false and sends the words along as command text. "/LOGINX"
    // and "x/LOGIN" fail because nothing may be attached to the word at either end.
    const Case cases[] = {
        {"/LOGIN", true, false, ""},
        {"/login", true, false, ""},
        {"/FORGETLOGIN", false, true, ""},
        {"/ForgetLogin /Login", true, true, ""},
        {"/LOGIN /CMD=POWR0", true, false, "POWR0"},
        {"/CMD=/LOGIN", false, false, "/LOGIN"},
        {"/CMD=X /FORGETLOGIN", false, false, "X /FORGETLOGIN"},
        {"/LOGINX", false, false, ""},
        {"x/LOGIN", false, false, ""},
        {"/TRAY /LOGIN", true, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const CommandLineRequest r = ParseCommandLine(c.line);
        EXPECT_EQ(r.login, c.login);
        EXPECT_EQ(r.forgetLogin, c.forgetLogin);
        EXPECT_EQ(r.command, c.command);
    }
}

TEST(CommandLine, FollowPcStandsBeforeTheCommandAsAWordOfItsOwn) {
    struct Case {
        const char* line;
        bool followPc;
        bool tray;
        std::string command;
    };
    // "/FOLLOW" shows that a shortened switch does not count, "/FOLLOWPCX" that a longer word does
    // not either.
    const Case cases[] = {
        {"/FOLLOWPC", true, false, ""},
        {"/followpc", true, false, ""},
        {"/FOLLOWPC /TRAY", true, true, ""},
        {"/FollowPc /CMD=POWR1", true, false, "POWR1"},
        {"/CMD=/FOLLOWPC", false, false, "/FOLLOWPC"},
        {"/FOLLOWPCX", false, false, ""},
        {"x/FOLLOWPC", false, false, ""},
        {"/FOLLOW", false, false, ""},
        {"", false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const CommandLineRequest r = ParseCommandLine(c.line);
        EXPECT_EQ(r.followPc, c.followPc);
        EXPECT_EQ(r.tray, c.tray);
        EXPECT_EQ(r.command, c.command);
    }
}

TEST(CommandLine, ArgumentsAreJoinedWithSpacesAsOneLine) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string line;
    };
    // Joining adds no quotes and leaves the letter case alone; upper case is the parser's work. An
    // argument with a blank inside therefore looks in the line just like two arguments.
    const Case cases[] = {
        {"none", {}, ""},
        {"one", {"/TRAY"}, "/TRAY"},
        {"several", {"/LOGIN", "/cmd=powr0", "/TRAY"}, "/LOGIN /cmd=powr0 /TRAY"},
        {"an argument with a space of its own", {"/CMD=VOLM 30"}, "/CMD=VOLM 30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(JoinArguments(c.arguments), c.line);
        const CommandLineRequest fromList = ParseCommandLine(c.arguments);
        const CommandLineRequest fromLine = ParseCommandLine(c.line);
        EXPECT_EQ(fromList.hasCommand, fromLine.hasCommand);
        EXPECT_EQ(fromList.command, fromLine.command);
        EXPECT_EQ(fromList.tray, fromLine.tray);
        EXPECT_EQ(fromList.login, fromLine.login);
    }
}

}  // namespace
}  // namespace kelvarin
