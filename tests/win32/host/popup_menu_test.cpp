// The tray menu as Windows pops it up, read from the open menu itself: the entries' identifiers are their
// MenuEntryId numbers, the title is the default entry, and what is chosen comes back as its id.
#include "platform/win32/popup_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    return TrackTrayMenu(owner, lines);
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

}  // namespace
}  // namespace kelvarin::win32
