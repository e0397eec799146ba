// Storing and removing the TV's login: the settings window's dialog and the "/LOGIN" and
// "/FORGETLOGIN" switches at start. The login never reaches Kelvarin.ini.
#include <gtest/gtest.h>

#include <chrono>

#include "tests/support/session.h"
#include "tools/tvsim/simulated_tv.h"

namespace kelvarin::testing {
namespace {

// Address and port are both present, so a start without a switch would go to the tray. That gives
// the check for an empty tooltip list its meaning.
const std::string kSettings = "[General]\r\nTVAddress=127.0.0.1\r\nTVPort=4660\r\n\r\n[State]\r\nChannelMode=TV\r\n";

// Joins title and text into one string for each box, so that a single comparison covers the number
// of boxes, their order and their wording.
std::vector<std::string> Boxes(const ScriptedHost& host) {
    std::vector<std::string> boxes;
    for (const auto& box : host.messageBoxes) boxes.push_back(box.title + ": " + box.text);
    return boxes;
}

TEST(TvLoginEntry, TheDialogsAnswerReachesTheStore) {
    struct Case {
        const char* name;
        ScriptedHost::LoginDialogAnswer answer;
        bool saveFails;
        // None means that the store is empty afterwards. That differs from a login whose name and
        // password are both empty, which is a stored login like others.
        std::optional<TvLogin> storedAfter;
        std::vector<std::string> boxes;
    };
    // Differs from what the rows enter, so a refused or failed save shows up as the old login
    // still being there.
    const TvLogin before{"old", "old-pw"};
    // The name with the zero byte is built with its length, 6. Built from the bare literal it
    // would end at "ad", and the zero byte would not reach the check.
    const Case cases[] = {
        {"entered", {LoginAnswer::Store, {"admin", "s3cret"}}, false, TvLogin{"admin", "s3cret"}, {}},
        {"an empty name and password", {LoginAnswer::Store, {"", ""}}, false, TvLogin{"", ""}, {}},
        {"cancelled", {LoginAnswer::Cancelled, {}}, false, before, {}},
        {"forget", {LoginAnswer::Forget, {}}, false, std::nullopt, {}},
        {"a line break in the password",
         {LoginAnswer::Store, {"admin", "a\rb"}},
         false,
         before,
         {"Kelvarin Error: The login name and password may not hold a line break. Nothing was stored."}},
        {"a zero byte in the name",
         {LoginAnswer::Store, {std::string("ad\0min", 6), "s3cret"}},
         false,
         before,
         {"Kelvarin Error: The login name and password may not hold a line break. Nothing was stored."}},
        {"the store fails",
         {LoginAnswer::Store, {"admin", "s3cret"}},
         true,
         before,
         {"Kelvarin Error: The TV's login could not be stored. The disk is full."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        s.host.loginStore.stored = before;
        s.host.loginStore.saveFails = c.saveFails;
        // The store's own words must come after the program's sentence in the same box, as the
        // last row expects.
        if (c.saveFails) s.host.loginStore.problem = "The disk is full.";
        s.Start();
        s.host.loginAnswers = {c.answer};
        s.Run([](App& app) { app.LoginClicked(); });
        // Comparing the whole list also proves that the dialog opened exactly once.
        EXPECT_EQ(s.host.loginDialogNames, std::vector<std::string>{"old"}) << "the name comes prefilled";
        // Stops here on a mismatch, because the lines below read the stored login and may do so
        // only if there is one.
        ASSERT_EQ(s.host.loginStore.stored.has_value(), c.storedAfter.has_value());
        if (c.storedAfter) {
            EXPECT_EQ(s.host.loginStore.stored->name, c.storedAfter->name);
            EXPECT_EQ(s.host.loginStore.stored->password, c.storedAfter->password);
        }
        EXPECT_EQ(Boxes(s.host), c.boxes);
    }
}

// With these switches alone the start does its work and returns an exit status instead of -1. The
// row with "/login" also shows that lower case is accepted.
TEST(TvLoginEntry, SwitchesAtStartStoreOrRemoveAndEndWithoutTouchingTheSettings) {
    struct Case {
        const char* name;
        std::string line;
        // Left empty, the dialog gets no answer, which for "/login" must count as nothing entered:
        // status 1 and an error box.
        std::deque<ScriptedHost::LoginDialogAnswer> answers;
        int status;
        bool storedAfter;
        std::vector<std::string> boxes;
    };
    const Case cases[] = {
        {"store", "/LOGIN", {{LoginAnswer::Store, {"admin", "s3cret"}}}, 0, true, {}},
        {"nothing entered", "/login", {}, 1, false, {"Kelvarin Error: No login was entered, so none was stored."}},
        {"remove", "/FORGETLOGIN", {}, 0, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        s.WriteSettings(kSettings);
        // Removal needs something to remove. The other rows leave the store alone, so a login
        // found there afterwards can only come from the dialog.
        if (c.line == "/FORGETLOGIN") s.host.loginStore.stored = TvLogin{"admin", "s3cret"};
        s.host.loginAnswers = c.answers;
        EXPECT_EQ(s.Start(c.line), c.status);
        EXPECT_EQ(s.host.loginStore.stored.has_value(), c.storedAfter);
        EXPECT_EQ(Boxes(s.host), c.boxes);
        EXPECT_EQ(s.ReadSettings(), kSettings) << "ended without writing Kelvarin.ini";
        EXPECT_TRUE(s.host.tooltips.empty()) << "it ended without going to the tray";
    }
}

TEST(TvLoginEntry, ALoginSwitchBeforeACommandStoresThenSendsWithIt) {
    tvsim::Options options;
    options.login = tvsim::LoginSetting{.name = "admin", .password = "s3cret"};
    // The simulated TV has to exist before the settings are written, because its port goes into
    // them.
    tvsim::SimulatedTv tv(options);
    Session s;
    s.WriteSettings(SettingsText("127.0.0.1", std::to_string(tv.Port()), "TV"));
    s.host.loginAnswers = {{LoginAnswer::Store, {"admin", "s3cret"}}};
    EXPECT_EQ(s.Start("/LOGIN /CMD=POWR0"), 0);
    EXPECT_TRUE(s.host.loginStore.stored.has_value());
    // Once the link has closed, its bytes are complete and can be compared whole.
    ASSERT_TRUE(tv.WaitForOpenConnections(0, std::chrono::milliseconds(3000)));
    // Name, password and command each end in a carriage return and travel on one connection. The
    // command is padded with blanks to eight characters: "POWR0" gets three.
    EXPECT_EQ(tv.Wire(), std::vector<std::string>{"admin\rs3cret\rPOWR0   \r"});
    const std::string settings = s.ReadSettings();
    EXPECT_EQ(settings.find("s3cret"), std::string::npos) << settings;
    EXPECT_EQ(settings.find("admin"), std::string::npos) << settings;
}

}  // namespace
}  // namespace kelvarin::testing
