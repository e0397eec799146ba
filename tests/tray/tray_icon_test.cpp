// The icon in the tray: added with the program's tooltip and menu as the window goes, removed as it comes
// back, added again after the tray restarted. The bytes Windows' shell gets are the Windows host's tests.
#include <gtest/gtest.h>

#include "tests/support/session.h"

namespace kelvarin::testing {
namespace {

const std::string kTooltip = "Kelvarin 1.0.0 Copyright (C) 2026 The Kelvarin developers";

TEST(MinimizeToTray, AddsTheIconThenHidesTheWindow) {
    Session s;
    s.Start();
    s.host.windowState = WindowState::Maximized;
    s.host.log.clear();
    s.Run([](App& app) { app.ApplyClicked(); });
    const std::vector<std::string> expected = {"window state minimized", "icon added", "window hidden",
                                               "taskbar button hidden"};
    EXPECT_EQ(s.host.log, expected);
    ASSERT_EQ(s.host.tooltips.size(), 1U);
    EXPECT_EQ(s.host.tooltips[0], kTooltip);
    EXPECT_EQ(s.host.iconMenus[0].size(), s.app->TrayMenu().size()) << "for a tray that draws the menu itself";
    EXPECT_TRUE(s.app->TrayIconShown());
}

TEST(RestoreFromTray, GivesBackTheStateThenRemovesTheIcon) {
    for (const WindowState before : {WindowState::Normal, WindowState::Maximized}) {
        SCOPED_TRACE(static_cast<int>(before));
        Session s;
        s.Start();
        s.host.windowState = before;
        s.Run([](App& app) { app.ApplyClicked(); });
        s.host.log.clear();
        s.Run(RestoreRequested{});
        // The sign-in box is read again first: the entry may have changed while the window was hidden.
        const std::vector<std::string> expected = {
            "event restore requested",
            "ticked startAtSignIn off",
            before == WindowState::Normal ? "window state normal" : "window state maximized",
            "window shown",
            "taskbar button shown",
            "icon removed"};
        EXPECT_EQ(s.host.log, expected);
        EXPECT_FALSE(s.app->TrayIconShown());
    }
}

TEST(MinimizeToTray, AgainAfterRestoringAddsTheSameIconAnew) {
    Session s;
    s.Start();
    s.Run([](App& app) { app.ApplyClicked(); });
    s.Run(MenuEntryChosen{MenuEntryId::Settings, MenuSource::ProgramPopup});
    s.Run([](App& app) { app.ApplyClicked(); });
    ASSERT_EQ(s.host.tooltips.size(), 2U);
    EXPECT_EQ(s.host.tooltips[1], s.host.tooltips[0]);
    EXPECT_FALSE(s.host.windowVisible);
    EXPECT_TRUE(s.app->TrayIconShown());
}

TEST(ShellRestart, TheIconIsAddedAgainOnlyWhileInTheTray) {
    Session s;
    s.Start();
    s.Run(ShellRestarted{});
    EXPECT_TRUE(s.host.tooltips.empty()) << "no icon to bring back";
    s.Run([](App& app) { app.ApplyClicked(); });
    s.Run(ShellRestarted{});
    ASSERT_EQ(s.host.tooltips.size(), 2U);
    EXPECT_EQ(s.host.tooltips[1], kTooltip);
    EXPECT_EQ(s.host.iconMenus[1].size(), s.host.iconMenus[0].size());
    EXPECT_FALSE(s.host.windowVisible) << "the window stays hidden";
    EXPECT_TRUE(s.app->TrayIconShown());
}

}  // namespace
}  // namespace kelvarin::testing
