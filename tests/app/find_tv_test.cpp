// The "Find TV..." button: what the picked TV changes in the settings window, and that a cancelled dialog
// changes nothing; the line each TV gets in the dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "core/app/tv_finding.h"
#include "tests/support/session.h"

namespace kelvarin::testing {
namespace {

int Count(const std::vector<std::string>& log, const std::string& line) {
    return static_cast<int>(std::count(log.begin(), log.end(), line));
}

TEST(FindTvButton, ThePickedAddressAndThePortOnlyWhenNoneIsTyped) {
    struct Case {
        const char* what;
        const char* typedPort;
        std::optional<std::string> picked;
        const char* address;
        const char* port;
    };
    const Case cases[] = {
        {"picked, no port yet", "", "192.168.1.40", "192.168.1.40", "10002"},
        {"picked, a port typed", "4660", "192.168.1.40", "192.168.1.40", "4660"},
        {"cancelled", "", std::nullopt, "10.0.0.9", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s;
        s.Start();
        s.Run([&c](App& app) {
            app.AddressEdited("10.0.0.9");
            app.PortEdited(c.typedPort);
        });
        s.host.log.clear();
        s.host.findAnswers.push_back(c.picked);
        s.Run([](App& app) { app.FindTvClicked(); });
        EXPECT_EQ(s.app->Address(), c.address);
        EXPECT_EQ(s.app->Port(), c.port);
        EXPECT_EQ(Count(s.host.log, "find dialog"), 1);
        // The window shows what changed, and only that.
        EXPECT_EQ(Count(s.host.log, std::string("text address ") + c.address), c.picked ? 1 : 0);
        EXPECT_EQ(Count(s.host.log, "text port 10002"), std::string(c.port) == "10002" ? 1 : 0);
        EXPECT_TRUE(s.host.messageBoxes.empty());
        EXPECT_EQ(s.ExitStatus(), -1) << "the program goes on";
    }
}

TEST(FindTvButton, PickingDoesNotApplyOrSave) {
    Session s;
    s.Start();
    s.host.findAnswers.push_back("192.168.1.40");
    s.Run([](App& app) { app.FindTvClicked(); });
    EXPECT_FALSE(s.app->TrayIconShown()) << "the user still presses Apply";
    EXPECT_FALSE(s.folder.Exists(kSettingsFileName));
}

TEST(FindTvButton, EachTvsLine) {
    EXPECT_EQ(FoundTvLine("AQUOS LE650U", "AQUOS LC-60LE650U", "192.168.1.40"),
              "AQUOS LE650U (AQUOS LC-60LE650U) at 192.168.1.40");
    EXPECT_EQ(FoundTvLine("", "LC-60LE650U", "192.168.1.40"), "LC-60LE650U at 192.168.1.40");  // the probe's
    EXPECT_EQ(FoundTvLine("Living room", "", "192.168.1.40"), "Living room at 192.168.1.40");
    EXPECT_EQ(FoundTvLine("", "", "192.168.1.40"), "192.168.1.40");
}

}  // namespace
}  // namespace kelvarin::testing
