#include "platform/win32/popup_menu.h"

#include <array>
#include <cstdlib>
#include <cstring>

namespace kelvarin::win32 {
namespace {

struct Press {
    POINT at{};
    DWORD tick = 0;
};

// Menus and message hooks belong to a thread: this is the GUI thread's one tray menu.
struct TrayMenuState {
    bool open = false;
    std::optional<Press> leftPress;  // the last left press on the icon that the shell reported
    bool closedBySecondPress = false;
};
TrayMenuState tray;

// The entries' command identifiers are their MenuEntryId numbers, none of them 0, which TPM_RETURNCMD
// answers for no choice.
HMENU BuildMenu(const std::vector<MenuLine>& lines) {
    HMENU menu = CreatePopupMenu();
    for (const MenuLine& line : lines) {
        if (line.separator) {
            AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        const auto id = static_cast<UINT>(line.id);
        AppendMenuA(menu, MF_STRING | (line.enabled ? MF_ENABLED : MF_GRAYED), id, line.caption.c_str());
        if (line.isTitle) SetMenuDefaultItem(menu, id, FALSE);
    }
    return menu;
}

bool OnMenuWindow(POINT at) {
    std::array<char, 8> windowClass{};
    GetClassNameA(WindowFromPoint(at), windowClass.data(), static_cast<int>(windowClass.size()));
    return std::strcmp(windowClass.data(), "#32768") == 0;
}

// As Windows judges a double click: within its time and its rectangle around the first press.
bool SecondPressOfDoubleClick(const MSG& message) {
    if (message.message != WM_LBUTTONDOWN && message.message != WM_LBUTTONDBLCLK) return false;
    // The first press's tick is when its callback came, after the press itself: a second press can be older.
    if (!tray.leftPress ||
        static_cast<LONG>(message.time - tray.leftPress->tick) > static_cast<LONG>(GetDoubleClickTime())) {
        return false;
    }
    return std::abs(message.pt.x - tray.leftPress->at.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
           std::abs(message.pt.y - tray.leftPress->at.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2 &&
           !OnMenuWindow(message.pt);
}

// Sees each message of the menu's own loop before the menu does.
LRESULT CALLBACK WatchMenuLoop(int code, WPARAM wParam, LPARAM lParam) noexcept {
    if (code == MSGF_MENU && SecondPressOfDoubleClick(*reinterpret_cast<const MSG*>(lParam))) {
        tray.leftPress.reset();  // a third press begins anew
        tray.closedBySecondPress = true;
        EndMenu();
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

TrayMenuClosed TrackTrayMenu(HWND owner, const std::vector<MenuLine>& lines) {
    HMENU menu = BuildMenu(lines);
    POINT at{};
    GetCursorPos(&at);
    // Without the foreground the menu would stay open when the user clicks elsewhere.
    SetForegroundWindow(owner);
    const UINT flags = TPM_RIGHTBUTTON | TPM_CENTERALIGN | TPM_RETURNCMD | TPM_NONOTIFY;
    HHOOK watch = SetWindowsHookExA(WH_MSGFILTER, WatchMenuLoop, nullptr, GetCurrentThreadId());
    tray.open = true;
    tray.closedBySecondPress = false;
    const BOOL chosen = TrackPopupMenu(menu, flags, at.x, at.y, 0, owner, nullptr);
    tray.open = false;
    if (watch != nullptr) UnhookWindowsHookEx(watch);
    // Lets the menu's owner see one more message, so that a menu opened next works at once.
    PostMessageA(owner, WM_NULL, 0, 0);
    DestroyMenu(menu);
    TrayMenuClosed closed;
    if (chosen > 0) closed.chosen = static_cast<MenuEntryId>(chosen);
    closed.bySecondPress = tray.closedBySecondPress;
    return closed;
}

void WatchTrayCallback(UINT event) {
    if (event == WM_LBUTTONDOWN) {
        Press press;
        GetCursorPos(&press.at);
        press.tick = GetTickCount();
        tray.leftPress = press;
    } else if (event == WM_LBUTTONDBLCLK && tray.open) {
        EndMenu();
    }
}

}  // namespace kelvarin::win32
