#include "platform/win32/popup_menu.h"

namespace kelvarin::win32 {
namespace {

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

}  // namespace

std::optional<MenuEntryId> TrackTrayMenu(HWND owner, const std::vector<MenuLine>& lines) {
    HMENU menu = BuildMenu(lines);
    POINT at{};
    GetCursorPos(&at);
    // Without the foreground the menu would stay open when the user clicks elsewhere.
    SetForegroundWindow(owner);
    const UINT flags = TPM_RIGHTBUTTON | TPM_CENTERALIGN | TPM_RETURNCMD | TPM_NONOTIFY;
    const BOOL chosen = TrackPopupMenu(menu, flags, at.x, at.y, 0, owner, nullptr);
    // Lets the menu's owner see one more message, so that a menu opened next works at once.
    PostMessageA(owner, WM_NULL, 0, 0);
    DestroyMenu(menu);
    if (chosen <= 0) return std::nullopt;
    return static_cast<MenuEntryId>(chosen);
}

}  // namespace kelvarin::win32
