/*
 * Pins the About text character for character and the version line at its head, then opens the box
 * by click and by menu entry, expecting the same content each time and a tray program that stays
 * in the tray.
 */
#include "core/app/about.h"

#include <gtest/gtest.h>

#include "tests/support/session.h"

namespace kelvarin::testing {
namespace {

TEST(About, TextIsBuiltPieceByPiece) {
    const std::string text = AboutText();
    const std::string expected =
        "Kelvarin 1.0.0\r\n\r\n"
        "Copyright (C) 2026 The Kelvarin developers.\r\n\r\n"
        "Kelvarin remote-controls a Sharp Smart TV over the local network from an icon in the taskbar's "
        "notification area.\r\n\r\n"
        "https://kelvarin.example.org/\r\n\r\n"
        "Sharp is a registered trademark of Sharp Corporation. This tool is not related to Sharp Corporation in any "
        "way.\r\n"
        "This program comes without any warranty; you use it at your own risk.";
    EXPECT_EQ(text, expected);
    // Repeats the end of the comparison above so that a stray line break there is named in the
    // failure.
    EXPECT_EQ(text.back(), '.') << "nothing follows the last full stop";
}

TEST(About, VersionIsWrittenWithoutPaddingOrZeros) {
    EXPECT_EQ(ProductNameAndVersion({1, 0, 0}), "Kelvarin 1.0.0");
    EXPECT_EQ(ProductNameAndVersion({2, 10, 3}), "Kelvarin 2.10.3");
    // 17 characters are the 15 of "Kelvarin 2.10.3" and its line break of two.
    EXPECT_EQ(AboutText({2, 10, 3}).substr(0, 17), "Kelvarin 2.10.3\r\n");
}

TEST(About, LinkAndMenuEntryShowTheSameBoxEachTime) {
    Session s;
    s.Start();
    s.Run([](App& app) { app.AboutClicked(); });
    // The menu's way stands between two clicks, so a box changed by either way of opening it would
    // show.
    s.Run(MenuEntryChosen{MenuEntryId::About, MenuSource::TrayDrawn});
    s.Run([](App& app) { app.AboutClicked(); });
    ASSERT_EQ(s.host.messageBoxes.size(), 3U);
    for (const auto& box : s.host.messageBoxes) {
        EXPECT_EQ(box.text, AboutText());
        EXPECT_EQ(box.title, "About Kelvarin");
        EXPECT_EQ(box.icon, BoxIcon::Information);
    }
    EXPECT_FALSE(s.app->FailureReported()) << "the About box is no failure";
}

TEST(About, FromTheTrayTheSettingsWindowStaysHidden) {
    Session s;
    s.StartInTray("127.0.0.1", 10002);
    // The choice is laid ready before the right click below asks for the menu.
    s.host.menuChoices = {MenuEntryId::About};
    s.Run(MenuRequested{MouseButton::Right, {800, 1000}});
    EXPECT_EQ(s.host.messageBoxes.size(), 1U);
    EXPECT_FALSE(s.host.windowVisible);
    EXPECT_TRUE(s.app->TrayIconShown());
}

}  // namespace
}  // namespace kelvarin::testing
