#include "core/app/frmMain.h"
#include "core/app/version.h"

namespace kelvarin {
namespace {

constexpr const char* kNoTrayTitle = "Kelvarin :: Warning";
constexpr const char* kNoTrayText =
    "Kelvarin cannot go to the tray: this desktop has no notification area (system tray) to hold its icon.\n\n"
    "The settings window stays open instead. \"Exit\" ends the program.";

}  // namespace

void frmMain::MinimizeToTray() {
    OldWinState = host_.GetWindowState();
    host_.SetWindowState(WindowState::Minimized);
    NotifyIconData& record = Api.TrayIconData;
    record.cbSize = NotifyIconData::kSize;
    record.hWnd = host_.TrayWindowHandle();
    record.uID = kTrayIconId;
    record.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    record.uCallbackMessage = WM_MOUSEMOVE;
    ModifyTrayIcon();
    if (!Api.NotifyIcon(NIM_ADD)) {
        // Without an icon the window is the only way to reach the program: it stays, and the user learns why
        // with one message for each attempt, so that "Apply" never seems to do nothing.
        host_.SetWindowState(OldWinState);
        host_.SetWindowVisible(true);
        ShowMessage(kNoTrayText, kNoTrayTitle, BoxIcon::Warning);
        return;
    }
    iconInTray_ = true;
    Api.NotifyIcon(NIM_SETVERSION);
    host_.SetWindowVisible(false);
    host_.SetTaskbarButtonVisible(false);
}

void frmMain::RestoreFromTray() {
    host_.SetWindowState(OldWinState);
    host_.SetWindowVisible(true);
    host_.SetTaskbarButtonVisible(true);
    Api.NotifyIcon(NIM_DELETE);
    iconInTray_ = false;
}

void frmMain::ModifyTrayIcon() {
    NotifyIconData& record = Api.TrayIconData;
    SetText(record.szTip, ProductNameAndVersion() + " " + kCopyrightNotice);
    picTray = picTrayNormal;
    record.hIcon = picTray;
    record.dwInfoFlags = 0;
    SetText(record.szInfo, "");
    SetText(record.szInfoTitle, "");
    record.uTimeout = 0;
}

void frmMain::Shell_Restarted() {
    if (!iconInTray_) return;
    // The restarted shell shows no balloon either; a wait for one would only run into its limit.
    BalloonOpen = false;
    NotifyIconData& record = Api.TrayIconData;
    ModifyTrayIcon();
    record.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    Api.NotifyIcon(NIM_ADD);
    Api.NotifyIcon(NIM_SETVERSION);
}

void frmMain::Form_Unload() {
    Api.NotifyIcon(NIM_DELETE);
    iconInTray_ = false;
}

}  // namespace kelvarin
