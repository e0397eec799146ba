// The simulated TV's login mode, seen from a bare client: prompts, line ends, split writes, a wrong
// login, a close after the prompt, and the record of what each connection sent.
#include <gtest/gtest.h>

#include "tests/tvsim/raw_client.h"
#include "tools/tvsim/simulated_tv.h"

namespace kelvarin::tvsim {
namespace {

using std::chrono::milliseconds;
using testing::Ending;
using testing::kPatience;
using testing::RawClient;

// Reads until the whole of `text` came, however the TV cut it.
std::string ReadText(RawClient& client, const std::string& text) {
    // Received grows over the whole connection, so its earlier length is remembered and only the
    // new part is returned. If too few bytes come, the result is short and the caller's comparison
    // fails.
    const std::string start = client.Received();
    client.ReadBytes(text.size());
    return client.Received().substr(start.size());
}

// Name and password are overwritten whatever the caller set, so a test passes just the settings it
// is about. The right login is then the same throughout.
Options WithLogin(LoginSetting login) {
    Options options;
    login.name = "admin";
    login.password = "s3cret";
    options.login = std::move(login);
    return options;
}

TEST(TvLogin, PromptsThenTakesCommandsAfterTheRightLogin) {
    const std::pair<const char*, LoginSetting> cases[] = {
        {"CR LF", {.lineEnd = "\r\n"}},
        {"CR", {.lineEnd = "\r"}},
        {"no line end", {.lineEnd = ""}},
        {"split prompts", {.lineEnd = "\r\n", .splitPrompts = true}},
    };
    for (const auto& [name, setting] : cases) {
        SCOPED_TRACE(name);
        // Declared before the TV because the callback refers to it, so it is destroyed after the
        // TV.
        std::vector<std::pair<std::string, bool>> logins;
        Options options = WithLogin(setting);
        options.onLogin = [&](const std::string& given, bool accepted) { logins.emplace_back(given, accepted); };
        SimulatedTv tv(options);
        RawClient client(tv.Port());
        const std::string eol = setting.lineEnd;
        // Each step waits for its prompt, so the line end is checked at every stage. With an empty
        // line end the colon is the last byte sent, and nothing more may be expected. The client
        // ends its own lines with CR in all cases.
        EXPECT_EQ(ReadText(client, "Login:" + eol), "Login:" + eol);
        client.Send("admin\r");
        EXPECT_EQ(ReadText(client, "Password:" + eol), "Password:" + eol);
        client.Send("s3cret\r");
        EXPECT_EQ(ReadText(client, "OK" + eol), "OK" + eol);
        // Command replies end in a plain CR even when the login used CR LF.
        EXPECT_EQ(client.Ask("POWR?   "), "1\r");
        EXPECT_EQ(tv.Received(), std::vector<std::string>{"POWR?   "}) << "the login lines are no commands";
        // Wire holds all that one connection sent, login lines included, as a single string per
        // connection.
        EXPECT_EQ(tv.Wire(), std::vector<std::string>{"admin\rs3cret\rPOWR?   \r"});
        EXPECT_EQ(logins, (std::vector<std::pair<std::string, bool>>{{"admin", true}}));
    }
}

// The 8 bytes of the prompt are cut after 4, and the 100 ms gap lets the first read return before
// the rest is sent.
TEST(TvLogin, SplitPromptsArriveInTwoReads) {
    SimulatedTv tv(WithLogin({.lineEnd = "\r\n", .splitPrompts = true, .splitGap = milliseconds(100)}));
    RawClient client(tv.Port());
    EXPECT_EQ(client.ReadOnce(), "Logi");
    EXPECT_EQ(client.ReadOnce(), "n:\r\n");
}

// A wrong name gives the same dialogue as a wrong password, since the TV asks for both before it
// answers. A command sent in place of the name is taken as login text and is not carried out. The
// empty setting shows that CR LF is the default line end.
TEST(TvLogin, AWrongLoginGetsErrAndTheConnectionIsClosed) {
    struct Case {
        const char* name;
        std::string lines;
    };
    const Case cases[] = {
        {"wrong password", "admin\rwrong\r"},
        {"wrong name", "root\rs3cret\r"},
        {"a command where the name goes", "POWR0   \rx\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<bool> answers;
        Options options = WithLogin({});
        options.onLogin = [&](const std::string&, bool accepted) { answers.push_back(accepted); };
        SimulatedTv tv(options);
        RawClient client(tv.Port());
        client.Send(c.lines);
        EXPECT_EQ(client.WaitForEnd(), Ending::kClosed);
        EXPECT_EQ(client.Received(), "Login:\r\nPassword:\r\nERR\r\n");
        EXPECT_TRUE(tv.Received().empty());
        EXPECT_EQ(answers, std::vector<bool>{false});
    }
}

TEST(TvLogin, ClosesRightAfterThePromptWhenAsked) {
    SimulatedTv tv(WithLogin({.closeAfterPrompt = true}));
    RawClient client(tv.Port());
    EXPECT_EQ(client.WaitForEnd(), Ending::kClosed);
    EXPECT_EQ(client.Received(), "Login:\r\n");
}

// The login is decided when a connection is made, so the first client keeps working while the
// second is prompted, and nullopt turns the login off for the third.
TEST(TvLogin, TheLoginAppliesToConnectionsMadeAfterItIsSet) {
    SimulatedTv tv;
    RawClient before(tv.Port());
    EXPECT_EQ(before.Ask("POWR?   "), "1\r");
    tv.RequireLogin(LoginSetting{.name = "a", .password = "b"});
    RawClient after(tv.Port());
    EXPECT_EQ(after.ReadBytes(8), "Login:\r\n");
    EXPECT_EQ(before.Ask("POWR?   "), "1\r") << "a connection made before keeps going";
    tv.RequireLogin(std::nullopt);
    RawClient last(tv.Port());
    EXPECT_EQ(last.Ask("POWR?   "), "1\r");
    // One entry per connection in the order they were made. The first client's two queries share
    // an entry, and the second sent nothing and still has an empty one.
    EXPECT_EQ(tv.Wire(), (std::vector<std::string>{"POWR?   \rPOWR?   \r", "", "POWR?   \r"}));
}

}  // namespace
}  // namespace kelvarin::tvsim
