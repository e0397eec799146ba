#include "core/tray/tray_menu.h"

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/app/frmMain.h"

namespace kelvarin {
namespace {

// clang-format off
const std::array<MenuEntry, 25> kEntries = {{
    {"mnuLbl",        "Kelvarin",                    false, nullptr, true},
    {"mnuSep1",       "-",                           false, nullptr},
    {"mnuTVOff",      "&1 - TV Off",                 true,  &frmMain::mnuTVOff_Click},
    {"mnuSep2",       "-",                           false, nullptr},
    {"mnuMute",       "&2 - Mute On/Off",            true,  &frmMain::mnuMute_Click},
    {"mnuSep3",       "-",                           false, nullptr},
    {"mnuVolUp",      "&3 - Volume Up",              true,  &frmMain::mnuVolUp_Click},
    {"mnuVolDown",    "&4 - Volume Down",            true,  &frmMain::mnuVolDown_Click},
    {"mnuVolZero",    "&5 - Volume Zero",            true,  &frmMain::mnuVolZero_Click},
    {"mnuSep4",       "-",                           false, nullptr},
    {"mnuChanMode",   "Current Channel Mode: TV",    false, nullptr},
    {"mnuChChanMode", "Change &Channel Mode",        true,  &frmMain::mnuChChanMode_Click},
    {"mnuChanUp",     "&6 - Channel Up",             true,  &frmMain::mnuChanUp_Click},
    {"mnuChanDown",   "&7 - Channel Down",           true,  &frmMain::mnuChanDown_Click},
    {"mnuChanNumber", "&8 - Channel Number...",      true,  &frmMain::mnuChanNumber_Click},
    {"mnuSep5",       "-",                           false, nullptr},
    {"mnuSwipeShare", "&9 - Website from Clipboard", false, nullptr},
    {"mnuOpenRemote", "&0 - Visual Remote",          false, nullptr},
    {"mnuSep6",       "-",                           false, nullptr},
    {"mnuTTX",        "&Teletext",                   true,  &frmMain::mnuTTX_Click},
    {"mnuSep7",       "-",                           false, nullptr},
    {"mnuRestore",    "&Settings...",                true,  &frmMain::mnuRestore_Click},
    {"mnuAbout",      "&About...",                   true,  &frmMain::mnuAbout_Click},
    {"mnuSep8",       "-",                           false, nullptr},
    {"mnuExit",       "&Exit",                       true,  &frmMain::mnuExit_Click},
}};
// clang-format on

bool IsSeparator(const MenuEntry& entry) { return std::strcmp(entry.caption, "-") == 0; }

}  // namespace

std::span<const MenuEntry> TrayMenuEntries() { return kEntries; }

std::vector<PopupItem> frmMain::TrayMenuItems() const {
    std::vector<PopupItem> items;
    items.reserve(kEntries.size());
    for (const MenuEntry& entry : kEntries) {
        PopupItem item;
        item.separator = IsSeparator(entry);
        item.caption = item.separator ? "" : entry.caption;
        if (std::strcmp(entry.name, "mnuChanMode") == 0) item.caption = mnuChanMode;
        item.enabled = entry.enabled;
        item.isDefault = entry.isDefault;
        items.push_back(std::move(item));
    }
    return items;
}

void frmMain::RunTrayMenuEntry(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= kEntries.size()) return;
    const MenuEntry& entry = kEntries[static_cast<std::size_t>(index)];
    if (entry.enabled && entry.action != nullptr) (this->*entry.action)();
}

void frmMain::ShowTrayMenu() { RunTrayMenuEntry(host_.PopupMenu(TrayMenuItems(), TPM_RIGHTBUTTON | TPM_CENTERALIGN)); }

void frmMain::ShellMenu_Click(int index) {
    // The shell drew this menu and closed it: the program can neither open it again nor put the pointer back,
    // so a stepping entry chosen here behaves as one from a right-click menu. The menu is one click away.
    LeftClicked = false;
    RunTrayMenuEntry(index);
}

void frmMain::picTray_MouseMove(double x) {
    const auto event = static_cast<long>(std::lround(x));
    switch (event) {
        case WM_LBUTTONDOWN:
            LeftClicked = true;
            OldX = Api.GetCursorX(0);
            OldY = Api.GetCursorY(0);
            ShowTrayMenu();
            break;
        case WM_LBUTTONDBLCLK:
            RestoreFromTray();
            break;
        case WM_RBUTTONUP:
            LeftClicked = false;
            ShowTrayMenu();
            break;
        case NIN_BALLOONHIDE:
        case NIN_BALLOONTIMEOUT:
        case NIN_BALLOONUSERCLICK:
            BalloonClosed();
            break;
        default:
            break;
    }
}

void frmMain::RequestReopen() {
    if (!LeftClicked) return;
    tmrPopupEnabled = true;
    host_.SetTimer(true, kPopupIntervalMs);
}

void frmMain::tmrPopup_Timer() {
    tmrPopupEnabled = false;
    host_.SetTimer(false, kPopupIntervalMs);
    Api.SetCursorXY(OldX, OldY, 0);
    ShowTrayMenu();
}

}  // namespace kelvarin
