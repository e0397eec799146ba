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

// Drives the Find TV dialog and the search at first start through a scripted session. Run hands
// the app to a callback, while the host takes the dialog's result from findAnswers and logs what
// the window shows. An answer is therefore queued before the call that may open the dialog, and
// the log is cleared just before the step whose lines are counted. The search never finishes by
// itself here: the test ends it by calling TvSearchEnded with the TVs it should have found.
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
        // An empty optional in this queue stands for a cancelled dialog.
        s.host.findAnswers.push_back(c.picked);
        s.Run([](App& app) { app.FindTvClicked(); });
        ASSERT_EQ(s.host.findDialogsListed.size(), 1U);
        EXPECT_TRUE(s.host.findDialogsListed[0].empty()) << "the dialog searches itself";
        EXPECT_EQ(s.app->Address(), c.address);
        EXPECT_EQ(s.app->Port(), c.port);
        EXPECT_EQ(s.host.Logged("find dialog"), 1);
        // The window shows what changed, and only that.
        EXPECT_EQ(s.host.Logged(std::string("text address ") + c.address), c.picked ? 1 : 0);
        // Only the first row expects this line: a typed 4660 stays as it is, and a cancelled
        // dialog leaves the port empty.
        EXPECT_EQ(s.host.Logged("text port 10002"), std::string(c.port) == "10002" ? 1 : 0);
        EXPECT_TRUE(s.host.messageBoxes.empty());
        EXPECT_EQ(s.ExitStatus(), -1) << "the program goes on";
    }
}

// A pick fills in the fields and goes no further: no tray icon appears and no settings file is
// created.
TEST(FindTvButton, PickingDoesNotApplyOrSave) {
    Session s;
    s.Start();
    s.host.findAnswers.push_back("192.168.1.40");
    s.Run([](App& app) { app.FindTvClicked(); });
    EXPECT_FALSE(s.app->TrayIconShown()) << "the user still presses Apply";
    EXPECT_FALSE(s.folder.Exists(kSettingsFileName));
}

const TvListing kLivingRoom{"192.168.1.40", "Living room", "LC-60LE650U", "uuid:tv-1"};
const TvListing kBedroom{"192.168.1.41", "Bedroom", "LC-40LE650U", "uuid:tv-2"};

TEST(FirstStart, SearchesOnlyWithoutASettingsFile) {
    Session first;
    first.Start();
    EXPECT_EQ(first.host.tvSearches, 1);
    EXPECT_TRUE(first.host.windowVisible);

    Session later;  // the file holds no address yet: the window, but no search
    // The file has to be there before Start, because the app decides while starting whether to
    // search.
    later.WriteSettings(SettingsText("", "", "TV"));
    later.Start();
    EXPECT_TRUE(later.host.windowVisible);
    EXPECT_EQ(later.host.tvSearches, 0);
}

TEST(FirstStart, WhatTheSearchFoundGoesIntoTheWindow) {
    struct Case {
        const char* what;
        std::vector<TvListing> found;
        const char* typedMeanwhile;
        std::optional<std::string> picked;  // in the Find dialog, when it opens
        const char* address;
        bool dialog;
        const char* line;  // the window's line; empty: none shown
    };
    const std::string foundOne = "Kelvarin found your TV at 192.168.1.40. Press Apply to use it.";
    const Case cases[] = {
        {"none", {}, "", std::nullopt, "", false, ""},
        {"one", {kLivingRoom}, "", std::nullopt, "192.168.1.40", false, foundOne.c_str()},
        {"one, but the user typed an address", {kLivingRoom}, "10.0.0.9", std::nullopt, "10.0.0.9", false, ""},
        {"two, one picked", {kLivingRoom, kBedroom}, "", "192.168.1.41", "192.168.1.41", true, ""},
        {"two, cancelled", {kLivingRoom, kBedroom}, "", std::nullopt, "", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s;
        s.Start();
        ASSERT_EQ(s.host.tvSearches, 1);
        // This runs in all rows, with an empty text where nothing is typed. An empty edit does not
        // count as typing: in the row "one" the found address still goes into the field.
        s.Run([&c](App& app) { app.AddressEdited(c.typedMeanwhile); });
        // Only the rows with two TVs open the dialog and use this answer.
        s.host.findAnswers.push_back(c.picked);
        s.host.log.clear();
        s.Run([&c](App& app) { app.TvSearchEnded(c.found); });
        EXPECT_EQ(s.app->Address(), c.address);
        // The port is 10002 even where nothing was found or the dialog was cancelled, so it does
        // not depend on a pick.
        EXPECT_EQ(s.app->Port(), "10002");
        ASSERT_EQ(s.host.findDialogsListed.size(), c.dialog ? 1U : 0U);
        if (c.dialog) {
            EXPECT_EQ(s.host.findDialogsListed[0].size(), c.found.size());
        }
        // With an empty line the text looked for is the bare "text findStatus ", which is also
        // what clearing the line logs. Those rows thus fail if the window logs a single clear,
        // too.
        const bool lineShown = s.host.Logged(std::string("text findStatus ") + c.line) == 1;
        EXPECT_EQ(lineShown, c.line[0] != '\0');
        EXPECT_TRUE(s.host.messageBoxes.empty()) << "no box at the start";
        EXPECT_FALSE(s.app->TrayIconShown()) << "the user still presses Apply";
        // A second end (a stray one) changes nothing more.
        s.host.log.clear();
        s.Run([](App& app) { app.TvSearchEnded({kBedroom}); });
        EXPECT_EQ(s.app->Address(), c.address);
        EXPECT_EQ(s.host.findDialogsListed.size(), c.dialog ? 1U : 0U);
    }
}

TEST(FirstStart, TheLineGoesWhenTheAddressChanges) {
    for (const bool typed : {true, false}) {
        SCOPED_TRACE(typed ? "typed" : "picked in the Find dialog");
        Session s;
        s.Start();
        s.Run([](App& app) { app.TvSearchEnded({kLivingRoom}); });
        s.host.log.clear();
        // Used only in the pass that clicks Find; the typed pass leaves it in the queue.
        s.host.findAnswers.push_back("192.168.1.41");
        s.Run([typed](App& app) { typed ? app.AddressEdited("192.168.1.4") : app.FindTvClicked(); });
        EXPECT_EQ(s.host.Logged("text findStatus "), 1);
        s.Run([](App& app) { app.AddressEdited("192.168.1.43"); });
        EXPECT_EQ(s.host.Logged("text findStatus "), 1) << "cleared once";
    }
}

// Once the user has opened the dialog, the start's own search has no say any more. Both kinds of
// end are tried: two TVs, which would open a dialog, and one TV, which would fill in the address.
TEST(FirstStart, AFindTheUserStartedWins) {
    Session s;
    s.Start();
    s.Run([](App& app) { app.FindTvClicked(); });  // cancelled
    s.Run([](App& app) { app.TvSearchEnded({kLivingRoom, kBedroom}); });
    EXPECT_EQ(s.host.findDialogsListed.size(), 1U) << "no second dialog";
    s.Run([](App& app) { app.TvSearchEnded({kLivingRoom}); });
    EXPECT_EQ(s.app->Address(), "");
}

// The name leads and the model follows in parentheses. If either is empty the other stands alone
// without parentheses, and if both are, the address stands without " at ".
TEST(FindTvButton, EachTvsLine) {
    EXPECT_EQ(FoundTvLine("AQUOS LE650U", "AQUOS LC-60LE650U", "192.168.1.40"),
              "AQUOS LE650U (AQUOS LC-60LE650U) at 192.168.1.40");
    EXPECT_EQ(FoundTvLine("", "LC-60LE650U", "192.168.1.40"), "LC-60LE650U at 192.168.1.40");  // the probe's
    EXPECT_EQ(FoundTvLine("Living room", "", "192.168.1.40"), "Living room at 192.168.1.40");
    EXPECT_EQ(FoundTvLine("", "", "192.168.1.40"), "192.168.1.40");
}

}  // namespace
}  // namespace kelvarin::testing
