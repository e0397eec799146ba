// The tray menu as Windows pops it up, read from the open menu itself: the entries' identifiers are their
// MenuEntryId numbers, the title is the default entry, and what is chosen comes back as its id; a press that
// reaches the open menu is told from the second press of a double click on the icon.
#include "platform/win32/popup_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/win32/host/message_pump.h"

namespace kelvarin::win32 {
namespace {

struct MenuSeen {
    bool opened = false;
    std::vector<UINT> ids;     // 0 for a separator
    std::vector<bool> greyed;  // of the entries other than separators
    UINT defaultId = 0;
};

// The timer fires inside the menu's own loop, as the user's key would arrive.
MenuSeen seen;
WPARAM keyToPress = 0;  // 0: the menu is closed without a choice

void CALLBACK ReadAndAnswer(HWND /*window*/, UINT /*message*/, UINT_PTR timer, DWORD /*time*/) {
    HWND menuWindow = FindWindowA("#32768", nullptr);
    if (menuWindow == nullptr || !IsWindowVisible(menuWindow)) return;
    KillTimer(nullptr, timer);
    auto* menu = reinterpret_cast<HMENU>(SendMessageA(menuWindow, MN_GETHMENU, 0, 0));
    seen.opened = true;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        const bool separator = (state & MF_SEPARATOR) != 0;
        seen.ids.push_back(separator ? 0 : GetMenuItemID(menu, i));
        if (!separator) seen.greyed.push_back((state & MF_GRAYED) != 0);
    }
    seen.defaultId = GetMenuDefaultItem(menu, FALSE, GMDI_USEDISABLED);
    if (keyToPress == 0) {
        EndMenu();
    } else {
        PostMessageA(menuWindow, WM_CHAR, keyToPress, 0);
    }
}

std::optional<MenuEntryId> PopUpAndAnswer(HWND owner, const std::vector<MenuLine>& lines, WPARAM key) {
    seen = {};
    keyToPress = key;
    SetTimer(nullptr, 0, 20, ReadAndAnswer);
    return TrackTrayMenu(owner, lines).chosen;
}

TEST(TrackTrayMenu, EntriesByTheirIdsTheTitleAsDefaultAndTheChoice) {
    HWND owner = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    const std::vector<MenuLine> lines = {
        {MenuEntryId::Title, "Kelvarin", false, false, true},
        {MenuEntryId::Separator1, "", true, false, false},
        {MenuEntryId::TvOff, "&1 - TV Off", false, true, false},
        {MenuEntryId::VisualRemote, "&0 - Visual Remote", false, false, false},
        {MenuEntryId::Exit, "&Exit", false, true, false},
    };
    struct Case {
        const char* name;
        WPARAM key;
        std::optional<MenuEntryId> expected;
    };
    const Case cases[] = {
        {"1", '1', MenuEntryId::TvOff},
        {"E", 'e', MenuEntryId::Exit},
        {"closed", 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PopUpAndAnswer(owner, lines, c.key), c.expected);
        ASSERT_TRUE(seen.opened);
        EXPECT_EQ(seen.ids, (std::vector<UINT>{1, 0, 2, 13, 17}));
        EXPECT_EQ(seen.greyed, (std::vector<bool>{true, false, true, false}));
        EXPECT_EQ(seen.defaultId, 1U) << "the title is drawn in bold";
    }
    DestroyWindow(owner);
}

// A real press of the left button, as the mouse held by the open menu delivers it.
POINT pressAt{};

void PressLeftButton(DWORD flags) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    SendInput(1, &input, sizeof input);
}

void CALLBACK PressOnceOpen(HWND /*window*/, UINT /*message*/, UINT_PTR timer, DWORD /*time*/) {
    HWND menuWindow = FindWindowA("#32768", nullptr);
    if (menuWindow == nullptr || !IsWindowVisible(menuWindow)) return;
    KillTimer(nullptr, timer);
    SetCursorPos(pressAt.x, pressAt.y);
    PressLeftButton(MOUSEEVENTF_LEFTDOWN);
}

void CALLBACK CloseMenu(HWND /*window*/, UINT /*message*/, UINT_PTR timer, DWORD /*time*/) {
    KillTimer(nullptr, timer);
    EndMenu();
}

TEST(TrackTrayMenu, ClosedByTheSecondPressOfADoubleClickOnTheIcon) {
    HWND owner = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    const std::vector<MenuLine> lines = {
        {MenuEntryId::Title, "Kelvarin", false, false, true},
        {MenuEntryId::Exit, "&Exit", false, true, false},
    };
    // Where a tray is, so that the menu opens above and to the left of the icon.
    const POINT icon{GetSystemMetrics(SM_CXSCREEN) - 10, GetSystemMetrics(SM_CYSCREEN) - 10};
    struct Case {
        const char* name;
        POINT second;
        bool bySecondPress;
    };
    const Case cases[] = {
        {"on the icon", icon, true},
        {"within the double-click rectangle", {icon.x + 1, icon.y - 1}, true},
        {"beside the icon", {icon.x - 40, icon.y}, false},
        {"on the menu", {icon.x - 20, icon.y - 15}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetCursorPos(icon.x, icon.y);
        WatchTrayCallback(WM_LBUTTONDOWN);
        pressAt = c.second;
        const UINT_PTR press = SetTimer(nullptr, 0, 20, PressOnceOpen);
        // A press on the menu leaves it open; then this closes it, after the press was seen.
        const UINT_PTR close = SetTimer(nullptr, 0, 1000, CloseMenu);
        const TrayMenuClosed closed = TrackTrayMenu(owner, lines);
        PressLeftButton(MOUSEEVENTF_LEFTUP);
        KillTimer(nullptr, press);
        KillTimer(nullptr, close);
        // The press that closed the menu is left queued, for the window under it; the program's loop takes it.
        PumpUntil([] { return false; }, 200);
        EXPECT_EQ(closed.chosen, std::nullopt);
        EXPECT_EQ(closed.bySecondPress, c.bySecondPress);
    }
    DestroyWindow(owner);
}

}  // namespace
}  // namespace kelvarin::win32
