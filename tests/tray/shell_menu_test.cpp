// The tray menu drawn by the shell itself: its lines come from the core, and a choice made there runs the
// entry without re-opening anything.
#include <gtest/gtest.h>

#include <cstring>

#include "core/tray/tray_menu.h"
#include "tests/support/tv_session.h"

namespace kelvarin::testing {
namespace {

int IndexOf(const char* name) {
    const auto entries = TrayMenuEntries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (std::strcmp(entries[i].name, name) == 0) return static_cast<int>(i);
    }
    return -1;
}

TEST(ShellMenu, ItsLinesAreThePopupsAndFollowTheChannelMode) {
    TvSession s{"TV"};
    s.form.picTray_MouseMove(WM_RBUTTONUP);
    ASSERT_EQ(s.host.menus.size(), 1U);
    const std::vector<PopupItem> items = s.form.TrayMenuItems();
    ASSERT_EQ(items.size(), s.host.menus[0].items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items[i].caption, s.host.menus[0].items[i].caption);
        EXPECT_EQ(items[i].separator, s.host.menus[0].items[i].separator);
        EXPECT_EQ(items[i].enabled, s.host.menus[0].items[i].enabled);
        EXPECT_EQ(items[i].isDefault, s.host.menus[0].items[i].isDefault);
    }
    EXPECT_EQ(items[10].caption, "Current Channel Mode: TV");
    s.form.ShellMenu_Click(IndexOf("mnuChChanMode"));
    EXPECT_EQ(s.form.TrayMenuItems()[10].caption, "Current Channel Mode: DTV");
    EXPECT_EQ(s.tv.Received(), std::vector<std::string>{"IDTV    "});
}

TEST(ShellMenu, AStepChosenThereAfterALeftPressDoesNotReopen) {
    TvSession s{"TV"};
    s.tv.SetVolume(30);
    s.host.cursor = {640, 1050};
    s.host.menuChoices = {""};
    s.form.picTray_MouseMove(WM_LBUTTONDOWN);  // a left press drew our own menu first, then closed
    ASSERT_TRUE(s.form.LeftClicked);
    s.host.log.clear();
    for (const char* step : {"mnuVolUp", "mnuVolDown", "mnuChanUp", "mnuChanDown", "mnuChChanMode"}) {
        SCOPED_TRACE(step);
        s.form.ShellMenu_Click(IndexOf(step));
        EXPECT_FALSE(s.host.timerEnabled);
        EXPECT_EQ(s.host.timerStarts, 0);
    }
    EXPECT_TRUE(s.host.cursorMoves.empty()) << "the pointer is never moved for a menu the shell drew";
    EXPECT_EQ(s.host.menus.size(), 1U);
    EXPECT_EQ(s.tv.Received(), (std::vector<std::string>{"VOLM????", "VOLM035 ", "VOLM????", "VOLM030 ", "CHUP    ",
                                                         "CHDW    ", "IDTV    "}));
}

TEST(ShellMenu, DisabledSeparatorsAndUnknownIndexesDoNothing) {
    TvSession s{"TV"};
    for (const int index : {IndexOf("mnuLbl"), IndexOf("mnuSep1"), IndexOf("mnuChanMode"), IndexOf("mnuSwipeShare"),
                            IndexOf("mnuOpenRemote"), -1, 25, 1000}) {
        SCOPED_TRACE(index);
        s.form.ShellMenu_Click(index);
    }
    EXPECT_TRUE(s.host.log.empty());
    EXPECT_TRUE(s.tv.Received().empty());
    s.form.ShellMenu_Click(IndexOf("mnuRestore"));
    EXPECT_TRUE(s.host.windowVisible);
    EXPECT_FALSE(s.form.TrayIconShown());
}

}  // namespace
}  // namespace kelvarin::testing
