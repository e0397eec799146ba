// The exchange with a TV that asks for a login, against the simulated TV on loopback: the bytes on the
// wire for each case, the notices, and the reply after a login. A command chosen while a login waits is
// in tests/commands/one_at_a_time_test.cpp.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "tests/support/tv_session.h"

namespace kelvarin::testing {
namespace {

using std::chrono::milliseconds;
using tvsim::LoginSetting;

const std::string kAsksForLogin =
    "Kelvarin :: Error: Your TV asks for a login. Enter its login name and password in Kelvarin's settings.";
const std::string kRejected = "Kelvarin :: Error: The TV did not accept the login name and password.";
const std::string kUnsendable =
    "Kelvarin :: Error: The stored TV login holds a line break, so neither it nor the command was sent; store it "
    "again with kelvarin /LOGIN or the settings window's \"TV login...\" button.";
const TvLogin kRight{"admin", "s3cret"};

// Overwrites the name and password in the given setting, so a case only chooses how the prompts
// behave and the TV expects kRight whenever it has a login.
tvsim::Options TvWith(std::optional<LoginSetting> login) {
    if (login) {
        login->name = kRight.name;
        login->password = kRight.password;
    }
    tvsim::Options options;
    options.login = std::move(login);
    return options;
}

TEST(LoginExchange, WireBytesForEachCase) {
    struct Case {
        const char* name;
        std::optional<LoginSetting> tv;  // none: the TV has no login set
        std::optional<TvLogin> stored;
        std::vector<std::string> wire;  // what the TV received, per connection
        std::vector<std::string> notices;
    };
    const LoginSetting crlf{.lineEnd = "\r\n"};
    // Name and password each end with a CR, and the padded command frame follows on the same
    // connection: 6 + 7 + 9 = 22 bytes.
    const std::string loggedIn = "admin\rs3cret\rPOWR0   \r";
    // In the wire column {""} is one connection on which the TV received nothing, while {} means
    // that no connection was made. With no login stored the command still goes out beside the
    // notice, unless the TV closes first; after a rejected login it does not, so the wire ends at
    // the password's CR.
    const Case cases[] = {
        {"no login on either side", std::nullopt, std::nullopt, {"POWR0   \r"}, {}},
        {"a prompt with no login stored", crlf, std::nullopt, {"POWR0   \r"}, {kAsksForLogin}},
        {"the right login", crlf, kRight, {loggedIn}, {}},
        {"a wrong password", crlf, TvLogin{"admin", "wrong"}, {"admin\rwrong\r"}, {kRejected}},
        {"a wrong name", crlf, TvLogin{"root", "s3cret"}, {"root\rs3cret\r"}, {kRejected}},
        {"a login stored but not asked for", std::nullopt, kRight, {"POWR0   \r"}, {}},
        {"prompts split across reads", LoginSetting{.splitPrompts = true}, kRight, {loggedIn}, {}},
        {"prompts without a line end", LoginSetting{.lineEnd = ""}, kRight, {loggedIn}, {}},
        {"prompts ended by CR alone", LoginSetting{.lineEnd = "\r"}, kRight, {loggedIn}, {}},
        {"split prompts with no login stored",
         LoginSetting{.splitPrompts = true},
         std::nullopt,
         {"POWR0   \r"},
         {kAsksForLogin}},
        {"a TV that closes after the prompt, login stored",
         LoginSetting{.closeAfterPrompt = true},
         kRight,
         {""},
         {kRejected}},
        {"a TV that closes after the prompt, none stored",
         LoginSetting{.closeAfterPrompt = true},
         std::nullopt,
         {""},
         {kAsksForLogin}},
        // A store that lets such a login through: neither it nor the command goes out.
        {"a CR and a command in the password", crlf, TvLogin{"admin", "s3cret\rPOWR1   "}, {}, {kUnsendable}},
        {"an LF and a command in the name", crlf, TvLogin{"admin\nPOWR1   ", "s3cret"}, {}, {kUnsendable}},
        {"a zero byte in the password", crlf, TvLogin{"admin", std::string("s3\0cret", 7)}, {}, {kUnsendable}},
        {"a CR in the login, the TV asks for none", std::nullopt, TvLogin{"admin", "x\rPOWR1   "}, {}, {kUnsendable}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TvSession s("TV", TvWith(c.tv));
        s.host.loginStore.stored = c.stored;
        s.Pick(MenuEntryId::TvOff);
        EXPECT_EQ(s.Notices(), c.notices);
        EXPECT_FALSE(s.app->Busy());
        // The bytes are compared only once the TV has no connection open, so that nothing still
        // arriving is missed. A timeout ends the test here, as the comparisons below would then
        // mean little.
        ASSERT_TRUE(s.tv.WaitForOpenConnections(0, milliseconds(3000)));
        EXPECT_EQ(s.tv.Wire(), c.wire);
        if (c.wire.empty()) {
            EXPECT_EQ(s.tv.ConnectionsAccepted(), 0) << "no link was opened";
        }
        // POWR1 appears only inside the stored logins with a line break. Had "s3cret\rPOWR1   "
        // been sent, the CR would have ended the password and the rest would have reached the TV
        // as a command.
        for (const std::string& bytes : s.tv.Wire()) EXPECT_EQ(bytes.find("POWR1"), std::string::npos) << bytes;
        EXPECT_EQ(s.host.loginStore.loads, 1) << "the store is asked once per command";
        // The log is searched for the password in every case, including those where the login is
        // rejected or never sent.
        for (const std::string& line : s.host.log) EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
    }
}

TEST(LoginExchange, TheReplyWindowIsTheSameAfterALogin) {
    TvSession s("TV", TvWith(LoginSetting{}));
    s.host.loginStore.stored = kRight;
    // Volume up first asks for the volume and then sets a new one. From 35 it must send 40, which
    // it can only work out if it takes the TV's number, not the login's "OK", as the reply.
    s.tv.SetVolume(35);
    // The TV's "OK" to the login is no reply: the volume read is the one the TV has.
    s.Pick(MenuEntryId::VolumeUp);
    // The same check for a refused command: if the "OK" to the login were taken as the reply, the
    // ERR would go unnoticed and the warning below would not appear.
    s.tv.AnswerErrTo("TEXT1   ");
    s.Pick(MenuEntryId::Teletext);
    EXPECT_EQ(s.Notices(),
              std::vector<std::string>{"Kelvarin :: Warning: This command seems to be unsupported by your TV."});
    // Received() lists the commands alone, without login lines or the closing CR; Wire() holds the
    // raw bytes of each connection.
    EXPECT_EQ(s.tv.Received(), (std::vector<std::string>{"VOLM????", "VOLM040 ", "TEXT1   "}));
    EXPECT_EQ(s.tv.Wire(), (std::vector<std::string>{"admin\rs3cret\rVOLM????\r", "admin\rs3cret\rVOLM040 \r",
                                                     "admin\rs3cret\rTEXT1   \r"}))
        << "each command on a connection of its own, each logged in";
    // Two picks, but three commands: volume up needs two, and the store is asked for each of them.
    EXPECT_EQ(s.host.loginStore.loads, 3);
}

// Unlike a login with a line break, which holds the command back, a store that yields no login
// only adds a notice: the command is sent without one.
TEST(LoginExchange, AStoreThatCannotGiveItsLoginIsReportedAndTheCommandGoesOut) {
    TvSession s;
    s.host.loginStore.problem = "Kelvarin did not use the TV's login in /x/tv-login: others may read it.";
    s.Pick(MenuEntryId::Mute);
    EXPECT_EQ(s.Notices(), std::vector<std::string>{"Kelvarin :: Error: " + s.host.loginStore.problem});
    ASSERT_TRUE(s.tv.WaitForCommands(1, milliseconds(2000)));
    EXPECT_EQ(s.tv.Received(), std::vector<std::string>{"MUTE0   "});
}

}  // namespace
}  // namespace kelvarin::testing
