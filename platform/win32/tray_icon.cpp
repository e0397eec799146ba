/*
 * Keeps one record for the tray icon and sends it to the shell on each change. The methods set
 * fields and uFlags, then Send converts the record and calls shell_. Values from earlier calls
 * stay in the record, and uFlags decides which of them the shell reads.
 */
#include "platform/win32/tray_icon.h"

#include <utility>

#include "platform/win32/notify_icon_native.h"

namespace kelvarin::win32 {

TrayIcon::Shell TrayIcon::SystemShell() {
    return [](DWORD message, NOTIFYICONDATAA& record) { return Shell_NotifyIconA(message, &record) != FALSE; };
}

TrayIcon::TrayIcon(HWND window, HICON icon, Shell shell)
    : window_(ToRecordHandle(window)), icon_(ToRecordHandle(icon)), shell_(std::move(shell)) {}

bool TrayIcon::Send(DWORD message) {
    NOTIFYICONDATAA native = ToNativeNotifyIconData(record_);
    return shell_(message, native);
}

bool TrayIcon::Add(const std::string& tooltip) {
    record_.cbSize = NotifyIconRecord::kSize;
    record_.hWnd = window_;
    record_.uID = kTrayIconId;
    record_.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    record_.uCallbackMessage = kTrayCallbackMessage;
    SetText(record_.szTip, tooltip);
    record_.hIcon = icon_;
    record_.dwInfoFlags = 0;
    // Clears what an earlier balloon left, in case the icon is added again.
    SetText(record_.szInfo, "");
    SetText(record_.szInfoTitle, "");
    record_.uTimeout = 0;  // as uVersion 0: the callbacks keep the convention described above
    if (!Send(NIM_ADD)) return false;
    // Its result does not affect the return value: the icon is already in place.
    Send(NIM_SETVERSION);
    return true;
}

void TrayIcon::Remove() { Send(NIM_DELETE); }

bool TrayIcon::ShowNormalIcon() {
    record_.hIcon = icon_;
    // Without NIF_INFO the shell ignores balloon text still in the record.
    record_.uFlags = NIF_MESSAGE | NIF_ICON;
    return Send(NIM_MODIFY);
}

bool TrayIcon::ShowBalloon(const std::string& title, const std::string& text) {
    ShowNormalIcon();
    SetText(record_.szInfo, text);
    SetText(record_.szInfoTitle, title);
    record_.uTimeout = kBalloonTimeoutMs;
    record_.dwInfoFlags = NIIF_INFO;
    record_.uFlags = NIF_INFO;
    return Send(NIM_MODIFY);
}

void TrayIcon::EndBalloon() { ShowNormalIcon(); }

}  // namespace kelvarin::win32
