#include "platform/win32/win32_host.h"

#include "platform/win32/input_box.h"
#include "platform/win32/login_dialog.h"
#include "platform/win32/notify_icon_native.h"
#include "platform/win32/popup_menu.h"
#include "platform/win32/process_info.h"
#include "platform/win32/resource_ids.h"

namespace kelvarin::win32 {
namespace {

HICON LoadProgramIcon(HINSTANCE instance) {
    return static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(IDI_PROGRAM), IMAGE_ICON, 32, 32, 0));
}

double QueryTicksPerSecond() {
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(frequency.QuadPart);
}

HINSTANCE WithSystemServices(HINSTANCE instance) {
    // The tooltip control and the version 6 look of the buttons and fields.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    // COM, for the taskbar's button list.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    return instance;
}

}  // namespace

Win32Host::Win32Host(HINSTANCE instance)
    : instance_(WithSystemServices(instance)),
      programIcon_(LoadProgramIcon(instance)),
      window_(instance, programIcon_),
      ticksPerSecond_(QueryTicksPerSecond()) {
    pump_.SetDialogWindow(window_.Window());
}

void Win32Host::Attach(frmMain& form) { window_.Attach(form); }

void Win32Host::MessageBox(const std::string& text, const std::string& title, BoxIcon icon) {
    const UINT type = MB_OK | MB_SETFOREGROUND | (icon == BoxIcon::Warning ? MB_ICONWARNING : MB_ICONINFORMATION);
    MessageBoxA(window_.Window(), text.c_str(), title.c_str(), type);
}

std::string Win32Host::InputBox(const std::string& prompt, const std::string& title, const std::string& defaultText,
                                int32_t leftTwips, int32_t topTwips) {
    InputBoxRequest request{prompt, title, defaultText, {leftTwips / TwipsPerPixelX(), topTwips / TwipsPerPixelY()}};
    return RunInputBox(instance_, window_.Window(), request);
}

LoginAnswer Win32Host::LoginDialog(TvLogin& login) { return RunLoginDialog(instance_, window_.Window(), login); }

int32_t Win32Host::TwipsPerPixelX() { return TwipsPerPixel(window_.Dpi()); }
int32_t Win32Host::TwipsPerPixelY() { return TwipsPerPixel(window_.Dpi()); }

ScreenRect Win32Host::ScreenWorkArea() {
    POINT pointer{};
    ::GetCursorPos(&pointer);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoA(MonitorFromPoint(pointer, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    return {work.left, work.top, work.right, work.bottom};
}

int Win32Host::PopupMenu(const std::vector<PopupItem>& items, uint32_t flags) {
    return TrackPopupItems(window_.Window(), items, flags);
}

double Win32Host::Clock() {
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / ticksPerSecond_;
}

std::string Win32Host::ProgramFolder() { return win32::ProgramFolder(); }

bool Win32Host::SetWorkingDirectory(const std::string& folder) {
    // A full path names the drive and the folder at once.
    return SetCurrentDirectoryA(folder.c_str()) != FALSE;
}

std::string Win32Host::CommandLine() { return ArgumentsAfterProgramName(GetCommandLineA()); }

void Win32Host::EndProgram(int exitStatus) {
    // The core has run the unload steps; nothing may unwind through the window procedures below us.
    ExitProcess(static_cast<UINT>(exitStatus));
}

bool Win32Host::ShellNotifyIcon(uint32_t message, const NotifyIconData& record) { return SendToShell(message, record); }

bool Win32Host::GetCursorPos(Point& point) {
    POINT p{};
    if (!::GetCursorPos(&p)) return false;
    point = {p.x, p.y};
    return true;
}

bool Win32Host::SetCursorPos(int32_t x, int32_t y) { return ::SetCursorPos(x, y) != FALSE; }

bool Win32Host::ScreenToClient(uint32_t window, Point& point) {
    POINT p{point.x, point.y};
    if (!::ScreenToClient(FromCoreHandle<HWND>(window), &p)) return false;
    point = {p.x, p.y};
    return true;
}

bool Win32Host::ClientToScreen(uint32_t window, Point& point) {
    POINT p{point.x, point.y};
    if (!::ClientToScreen(FromCoreHandle<HWND>(window), &p)) return false;
    point = {p.x, p.y};
    return true;
}

}  // namespace kelvarin::win32
