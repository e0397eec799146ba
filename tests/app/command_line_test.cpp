#include "core/app/command_line.h"

#include <gtest/gtest.h>

namespace kelvarin {
namespace {

TEST(CommandLine, SwitchesAndCommandText) {
    struct Case {
        const char* line;
        bool hasCommand;
        std::string command;
        bool tray;
    };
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

TEST(CommandLine, LoginSwitchesStandBeforeTheCommandAsWordsOfTheirOwn) {
    struct Case {
        const char* line;
        bool login;
        bool forgetLogin;
        std::string command;
    };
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

}  // namespace
}  // namespace kelvarin
