// The tray menu's table and the mouse branch of the tray callback.
#include "core/tray/tray_menu.h"

#include <gtest/gtest.h>

#include "tests/support/session.h"

namespace kelvarin::testing {
namespace {

TEST(TrayMenu, TableInOrder) {
    struct Row {
        const char* name;
        const char* caption;
        bool enabled;
    };
    const Row rows[] = {
        {"mnuLbl", "Kelvarin", false},
        {"mnuSep1", "-", false},
        {"mnuTVOff", "&1 - TV Off", true},
        {"mnuSep2", "-", false},
        {"mnuMute", "&2 - Mute On/Off", true},
        {"mnuSep3", "-", false},
        {"mnuVolUp", "&3 - Volume Up", true},
        {"mnuVolDown", "&4 - Volume Down", true},
        {"mnuVolZero", "&5 - Volume Zero", true},
        {"mnuSep4", "-", false},
        {"mnuChanMode", "Current Channel Mode: TV", false},
        {"mnuChChanMode", "Change &Channel Mode", true},
        {"mnuChanUp", "&6 - Channel Up", true},
        {"mnuChanDown", "&7 - Channel Down", true},
        {"mnuChanNumber", "&8 - Channel Number...", true},
        {"mnuSep5", "-", false},
        {"mnuSwipeShare", "&9 - Website from Clipboard", false},
        {"mnuOpenRemote", "&0 - Visual Remote", false},
        {"mnuSep6", "-", false},
        {"mnuTTX", "&Teletext", true},
        {"mnuSep7", "-", false},
        {"mnuRestore", "&Settings...", true},
        {"mnuAbout", "&About...", true},
        {"mnuSep8", "-", false},
        {"mnuExit", "&Exit", true},
    };
    const auto entries = TrayMenuEntries();
    ASSERT_EQ(entries.size(), std::size(rows));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_STREQ(entries[i].name, rows[i].name);
        EXPECT_STREQ(entries[i].caption, rows[i].caption);
        EXPECT_EQ(entries[i].enabled, rows[i].enabled);
        EXPECT_EQ(entries[i].enabled, entries[i].action != nullptr) << "every enabled entry acts, no other does";
        EXPECT_EQ(entries[i].isDefault, i == 0);
    }
}

TEST(TrayMenu, PopupCarriesTheTableFlagsAndCurrentMode) {
    Session s;
    s.LoadInTray("127.0.0.1", 10002, "DTV");
    s.form.picTray_MouseMove(WM_RBUTTONUP);
    ASSERT_EQ(s.host.menus.size(), 1U);
    const auto& menu = s.host.menus[0];
    EXPECT_EQ(menu.flags, 6U);
    ASSERT_EQ(menu.items.size(), 25U);
    EXPECT_TRUE(menu.items[0].isDefault);
    EXPECT_FALSE(menu.items[0].enabled);
    EXPECT_EQ(menu.items[0].caption, "Kelvarin");
    EXPECT_TRUE(menu.items[1].separator);
    EXPECT_EQ(menu.items[10].caption, "Current Channel Mode: DTV");
    EXPECT_FALSE(menu.items[10].enabled);
    EXPECT_EQ(menu.items[24].caption, "&Exit");
}

TEST(TrayMenu, DisabledEntriesCannotBeChosen) {
    for (const char* name : {"mnuLbl", "mnuChanMode", "mnuSwipeShare", "mnuOpenRemote", "mnuSep3"}) {
        SCOPED_TRACE(name);
        Session s;
        s.LoadInTray("127.0.0.1", 10002);
        s.host.log.clear();
        s.host.menuChoices = {name};
        s.form.picTray_MouseMove(WM_RBUTTONUP);
        EXPECT_EQ(s.host.log.back(), std::string("chose ") + name) << "nothing ran after the choice";
    }
}

TEST(TrayMouse, EachEventNumber) {
    struct Case {
        double x;
        bool menuOpens;
        bool leftClicked;
        bool positionSaved;
        bool restores;
    };
    const Case cases[] = {
        {513, true, true, true, false},   {515, false, false, false, true}, {517, true, false, false, false},
        {512, false, false, false, false}, {514, false, false, false, false}, {516, false, false, false, false},
        {513.4, true, true, true, false}, {516.6, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        Session s;
        s.LoadInTray("127.0.0.1", 10002);
        s.host.cursor = {640, 1050};
        s.form.picTray_MouseMove(c.x);
        EXPECT_EQ(s.host.menus.size(), c.menuOpens ? 1U : 0U);
        EXPECT_EQ(s.form.LeftClicked, c.leftClicked);
        EXPECT_EQ(s.form.OldX, c.positionSaved ? 640 : 0);
        EXPECT_EQ(s.form.OldY, c.positionSaved ? 1050 : 0);
        EXPECT_EQ(s.host.windowVisible, c.restores);
    }
}

TEST(TrayMouse, RightReleaseClearsTheLeftFlagButKeepsThePosition) {
    Session s;
    s.LoadInTray("127.0.0.1", 10002);
    s.host.cursor = {10, 20};
    s.form.picTray_MouseMove(WM_LBUTTONDOWN);
    s.host.cursor = {30, 40};
    s.form.picTray_MouseMove(WM_RBUTTONUP);
    EXPECT_FALSE(s.form.LeftClicked);
    EXPECT_EQ(s.form.OldX, 10);
    EXPECT_EQ(s.form.OldY, 20);
    s.form.picTray_MouseMove(WM_LBUTTONDBLCLK);
    EXPECT_EQ(s.form.OldX, 10) << "a double click changes neither";
}

TEST(Cursor, WithAndWithoutAWindowAndWhenUnreadable) {
    Session s;
    s.host.cursor = {300, 200};
    EXPECT_EQ(s.form.Api.GetCursorX(0), 300);
    EXPECT_EQ(s.form.Api.GetCursorY(0), 200);
    EXPECT_EQ(s.form.Api.GetCursorX(kTestTrayWindow), 300 - s.host.clientOrigin.x);
    EXPECT_EQ(s.form.Api.GetCursorY(kTestTrayWindow), 200 - s.host.clientOrigin.y);
    s.form.Api.SetCursorXY(5, 6, 0);
    EXPECT_EQ(s.host.cursor.x, 5);
    s.form.Api.SetCursorXY(5, 6, kTestTrayWindow);
    EXPECT_EQ(s.host.cursor.x, 5 + s.host.clientOrigin.x);
    EXPECT_EQ(s.host.cursor.y, 6 + s.host.clientOrigin.y);
    s.host.cursorReadable = false;
    EXPECT_EQ(s.form.Api.GetCursorX(0), 0);
    EXPECT_EQ(s.form.Api.GetCursorY(0), 0);
}

}  // namespace
}  // namespace kelvarin::testing
