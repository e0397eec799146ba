#include "platform/win32/popup_menu.h"

namespace kelvarin::win32 {
namespace {

// Command identifiers are the item's index + 1, since TPM_RETURNCMD answers 0 for no choice.
HMENU BuildMenu(const std::vector<PopupItem>& items) {
    HMENU menu = CreatePopupMenu();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const PopupItem& item = items[i];
        if (item.separator) {
            AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        const UINT flags = MF_STRING | (item.enabled ? MF_ENABLED : MF_GRAYED);
        AppendMenuA(menu, flags, i + 1, item.caption.c_str());
        if (item.isDefault) SetMenuDefaultItem(menu, static_cast<UINT>(i), TRUE);
    }
    return menu;
}

}  // namespace

int TrackPopupItems(HWND owner, const std::vector<PopupItem>& items, uint32_t flags) {
    HMENU menu = BuildMenu(items);
    POINT at{};
    GetCursorPos(&at);
    // Without the foreground the menu would stay open when the user clicks elsewhere.
    SetForegroundWindow(owner);
    const BOOL chosen = TrackPopupMenu(menu, flags | TPM_RETURNCMD | TPM_NONOTIFY, at.x, at.y, 0, owner, nullptr);
    // Lets the menu's owner see one more message, so that a menu opened next works at once.
    PostMessageA(owner, WM_NULL, 0, 0);
    DestroyMenu(menu);
    return chosen > 0 ? chosen - 1 : -1;
}

}  // namespace kelvarin::win32
