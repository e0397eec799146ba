// Drives a running kelvarin.exe from outside, as the shell and the user would, for the Wine
// tests: finds the window that the tray icon reports to and posts tray callbacks to it, plays a
// restarting shell, and reports what the windows show.
// Usage: kelvarin-tray-driver <command> [argument]; prints one line and exits 0, or 1 on timeout.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/win32/credential_store.h"
#include "platform/win32/tray_icon.h"
#include "platform/win32/win32_api.h"
#include "platform/win32/window_classes.h"
#include "tests/win32/driver_support.h"
#include "tests/win32/find_driver.h"

// After <windows.h>, which win32_api.h brings in: it needs its types.
#include <wincred.h>

namespace {

using kelvarin::test_driver::PrintButton;
using kelvarin::test_driver::PrintCentre;
using kelvarin::test_driver::WaitFor;
using kelvarin::win32::kEventWindowClass;
using kelvarin::win32::kRemoteWindowClass;
using kelvarin::win32::kSettingsWindowClass;
using kelvarin::win32::kTrayCallbackMessage;
using kelvarin::win32::kTrayIconId;

HWND SettingsWindow() { return FindWindowA(kSettingsWindowClass, nullptr); }

// The tray record's window, where the shell's callbacks arrive.
HWND EventWindow() {
    HWND settings = SettingsWindow();
    return settings == nullptr ? nullptr : FindWindowExA(settings, nullptr, kEventWindowClass, nullptr);
}

HWND VisibleRemote() {
    HWND remote = FindWindowA(kRemoteWindowClass, nullptr);
    return remote != nullptr && IsWindowVisible(remote) ? remote : nullptr;
}

// A child of the remote window by its caption ("Volume +"), or its status line ("Static").
HWND RemoteChild(const char* windowClass, const char* caption) {
    HWND remote = VisibleRemote();
    return remote == nullptr ? nullptr : FindWindowExA(remote, nullptr, windowClass, caption);
}

HWND VisibleMenu() {
    HWND menu = FindWindowA("#32768", nullptr);
    return menu != nullptr && IsWindowVisible(menu) ? menu : nullptr;
}

void PrintRect(const char* what, HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    std::printf("%s %ld %ld %ld %ld\n", what, r.left, r.top, r.right, r.bottom);
}

// A control of the settings window by its caption, as its centre on the screen.
int PrintControl(const char* caption) {
    HWND settings = SettingsWindow();
    HWND control = settings == nullptr ? nullptr : FindWindowExA(settings, nullptr, nullptr, caption);
    if (control == nullptr) {
        std::printf("no control \"%s\"\n", caption);
        return 1;
    }
    PrintCentre(control);
    return 0;
}

// The n-th text field of the settings window in focus order (1: address, 2: port).
HWND Field(int n) {
    HWND settings = SettingsWindow();
    HWND field = nullptr;
    for (int i = 0; i < n && settings != nullptr; ++i) field = FindWindowExA(settings, field, "Edit", nullptr);
    return field;
}

// A tooltip of the settings window's process that is showing.
HWND VisibleTooltip() {
    DWORD program = 0;
    GetWindowThreadProcessId(SettingsWindow(), &program);
    HWND tip = nullptr;
    while ((tip = FindWindowExA(nullptr, tip, TOOLTIPS_CLASSA, nullptr)) != nullptr) {
        DWORD owner = 0;
        GetWindowThreadProcessId(tip, &owner);
        if (owner == program && IsWindowVisible(tip)) return tip;
    }
    return nullptr;
}

// The program file's version record and the number of icons it holds.
int PrintResources(const char* path) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path, &ignored);
    std::string data(size, '\0');
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    if (size == 0 || !GetFileVersionInfoA(path, 0, size, data.data()) ||
        !VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&info), &length) || info == nullptr) {
        std::printf("no version record\n");
        return 1;
    }
    const UINT icons = ExtractIconExA(path, -1, nullptr, nullptr, 0);
    std::printf("version %u.%u.%u.%u icons %u\n", HIWORD(info->dwFileVersionMS), LOWORD(info->dwFileVersionMS),
                HIWORD(info->dwFileVersionLS), LOWORD(info->dwFileVersionLS), icons);
    return 0;
}

// A shortcut file's target, working folder and icon, as the shell reads them.
int PrintShortcut(const char* path) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IShellLinkW* link = nullptr;
    IPersistFile* file = nullptr;
    std::array<wchar_t, MAX_PATH> target{};
    std::array<wchar_t, MAX_PATH> folder{};
    std::array<wchar_t, MAX_PATH> icon{};
    int index = 0;
    std::array<wchar_t, MAX_PATH> widePath{};
    MultiByteToWideChar(CP_ACP, 0, path, -1, widePath.data(), static_cast<int>(widePath.size()));
    const bool read = SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                                 reinterpret_cast<void**>(&link))) &&
                      SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
                      SUCCEEDED(file->Load(widePath.data(), STGM_READ)) &&
                      SUCCEEDED(link->GetPath(target.data(), static_cast<int>(target.size()), nullptr, 0)) &&
                      SUCCEEDED(link->GetWorkingDirectory(folder.data(), static_cast<int>(folder.size()))) &&
                      SUCCEEDED(link->GetIconLocation(icon.data(), static_cast<int>(icon.size()), &index));
    if (file != nullptr) file->Release();
    if (link != nullptr) link->Release();
    if (!read) {
        std::printf("no shortcut %s\n", path);
        return 1;
    }
    std::printf("target [%ls] folder [%ls] icon [%ls]\n", target.data(), folder.data(), icon.data());
    return 0;
}

// Whether the settings window's check box with this caption is ticked.
int PrintChecked(const char* caption) {
    HWND settings = SettingsWindow();
    HWND box = settings == nullptr ? nullptr : FindWindowExA(settings, nullptr, "Button", caption);
    if (box == nullptr) {
        std::printf("no check box \"%s\"\n", caption);
        return 1;
    }
    std::printf("checked %d\n", SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0);
    return 0;
}

// The TV login the program keeps in the Credential Manager: its login name and whether its password is
// the one given on stdin. The password itself is never printed.
int PrintCredential() {
    PCREDENTIALA held = nullptr;
    if (!CredReadA(kelvarin::win32::kCredentialTarget, CRED_TYPE_GENERIC, 0, &held)) {
        std::printf("no credential\n");
        return 0;
    }
    std::array<char, 512> expected{};
    const bool given = std::fgets(expected.data(), static_cast<int>(expected.size()), stdin) != nullptr;
    std::string password(expected.data());
    if (!password.empty() && password.back() == '\n') password.pop_back();
    const bool same =
        given && std::string(reinterpret_cast<const char*>(held->CredentialBlob), held->CredentialBlobSize) == password;
    std::printf("credential name [%s] password %s persist %lu\n", held->UserName != nullptr ? held->UserName : "",
                same ? "matches" : "differs", static_cast<unsigned long>(held->Persist));
    SecureZeroMemory(expected.data(), expected.size());
    CredFree(held);
    return 0;
}

int Fail(const char* what) {
    std::printf("timeout: %s\n", what);
    return 1;
}

int RemoteCommand(const std::string& command, const char* argument, double seconds) {
    if (command == "wait-remote") {
        if (!WaitFor(seconds, [] { return VisibleRemote() != nullptr; })) return Fail("no remote window");
        PrintRect("remote", VisibleRemote());
        return 0;
    }
    if (command == "wait-no-remote") {
        if (!WaitFor(seconds, [] { return VisibleRemote() == nullptr; })) return Fail("the remote window stayed");
        std::printf("no remote\n");
        return 0;
    }
    if (command == "remote-button") return PrintButton(VisibleRemote(), argument);
    if (command == "remote-status") {
        HWND status = RemoteChild("Static", nullptr);
        std::array<char, 512> text{};
        if (status != nullptr) SendMessageA(status, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
        std::printf("status [%s]\n", text.data());
        return status != nullptr ? 0 : 1;
    }
    if (command == "remote-topmost") {
        HWND remote = VisibleRemote();
        if (remote == nullptr) return Fail("no remote window");
        std::printf("topmost %d\n", (GetWindowLongA(remote, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0 ? 1 : 0);
        return 0;
    }
    if (command == "move-remote") {
        HWND remote = VisibleRemote();
        if (remote == nullptr) return Fail("no remote window");
        const char* y = std::strchr(argument, ',');
        SetWindowPos(remote, nullptr, std::atoi(argument), y != nullptr ? std::atoi(y + 1) : 0, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        PrintRect("remote", remote);
        return 0;
    }
    if (command == "remote-work-area") {
        // The work area of the monitor that holds the window.
        HWND remote = VisibleRemote();
        if (remote == nullptr) return Fail("no remote window");
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoA(MonitorFromWindow(remote, MONITOR_DEFAULTTONEAREST), &monitor);
        const RECT& work = monitor.rcWork;
        std::printf("work-area %ld %ld %ld %ld\n", work.left, work.top, work.right, work.bottom);
        return 0;
    }
    if (command == "remote-buttons") {
        // Every button's caption in creation order, which is the order Tab goes through them.
        HWND remote = VisibleRemote();
        for (HWND b = FindWindowExA(remote, nullptr, "Button", nullptr); b != nullptr;
             b = FindWindowExA(remote, b, "Button", nullptr)) {
            std::array<char, 128> caption{};
            GetWindowTextA(b, caption.data(), static_cast<int>(caption.size()));
            std::printf("[%s]", caption.data());
        }
        std::printf("\n");
        return remote != nullptr ? 0 : 1;
    }
    std::printf("unknown command %s\n", command.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::printf(
            "usage: %s wait-tray|wait-menu|wait-no-menu|wait-shown|wait-ended [seconds]\n"
            "       %s wait-title|wait-no-title TITLE [seconds] | post EVENT | control CAPTION | field N | cursor\n"
            "       %s shortcut LNK | checked CAPTION | credential (the expected password on stdin)\n"
            "       %s wait-remote|wait-no-remote [seconds] | remote-button CAPTION | remote-status | remote-topmost\n"
            "       %s remote-buttons | remote-work-area | move-remote X,Y | find-... (tests/win32/find_driver.h)\n",
            argv[0], argv[0], argv[0], argv[0], argv[0]);
        return 2;
    }
    const std::string command = argv[1];
    const char* argument = argc > 2 ? argv[2] : "";
    // The time limit is the last word: "wait-menu 5", "wait-title About 5".
    const double seconds = argc > 2 ? std::atof(argv[argc - 1]) : 10.0;

    if (command == "wait-tray") {
        // In the tray: the program's windows exist and the settings window is hidden.
        if (!WaitFor(seconds, [] { return EventWindow() != nullptr && !IsWindowVisible(SettingsWindow()); })) {
            return Fail("the program did not go to the tray");
        }
        std::printf("in the tray\n");
        return 0;
    }
    if (command == "post") {
        HWND tray = EventWindow();
        if (tray == nullptr) return Fail("no window for the tray icon");
        // As the shell sends it: wParam the icon's identifier, lParam the event's message number.
        PostMessageA(tray, kTrayCallbackMessage, kTrayIconId, std::atol(argument));
        std::printf("posted %s\n", argument);
        return 0;
    }
    if (command == "wait-menu") {
        if (!WaitFor(seconds, [] { return VisibleMenu() != nullptr; })) return Fail("no menu opened");
        PrintRect("menu", VisibleMenu());
        return 0;
    }
    if (command == "wait-no-menu") {
        if (!WaitFor(seconds, [] { return VisibleMenu() == nullptr; })) return Fail("the menu stayed open");
        std::printf("no menu\n");
        return 0;
    }
    if (command == "wait-shown") {
        auto shown = [] {
            HWND s = SettingsWindow();
            return s != nullptr && IsWindowVisible(s) && !IsIconic(s);
        };
        if (!WaitFor(seconds, shown)) return Fail("the settings window was not shown");
        RECT client{};
        GetClientRect(SettingsWindow(), &client);
        RECT r{};
        GetWindowRect(SettingsWindow(), &r);
        std::printf("window %ld %ld %ld %ld client %ld %ld\n", r.left, r.top, r.right, r.bottom, client.right,
                    client.bottom);
        return 0;
    }
    if (command == "wait-title" || command == "wait-no-title") {
        const bool wanted = command == "wait-title";
        auto shown = [argument] {
            HWND w = FindWindowA(nullptr, argument);
            return w != nullptr && IsWindowVisible(w);
        };
        if (!WaitFor(seconds, [&] { return shown() == wanted; })) return Fail(argument);
        std::printf("%s %s\n", wanted ? "shown" : "gone", argument);
        return 0;
    }
    if (command == "window-combo") {
        // The line chosen in the drop-down list of the shown window of that title.
        HWND window = FindWindowA(nullptr, argument);
        HWND list = window != nullptr && IsWindowVisible(window) ? FindWindowExA(window, nullptr, "ComboBox", nullptr)
                                                                 : nullptr;
        // Asked in UTF-16: Wine hands a list's line to another process whole only so.
        std::array<wchar_t, 128> text{};
        const LRESULT line = list != nullptr ? SendMessageW(list, CB_GETCURSEL, 0, 0) : CB_ERR;
        if (line != CB_ERR && SendMessageW(list, CB_GETLBTEXTLEN, line, 0) < static_cast<LRESULT>(text.size())) {
            SendMessageW(list, CB_GETLBTEXT, line, reinterpret_cast<LPARAM>(text.data()));
        }
        std::printf("chosen [%ls]\n", text.data());
        return list != nullptr ? 0 : 1;
    }
    if (command == "wait-ended") {
        if (!WaitFor(seconds, [] { return SettingsWindow() == nullptr; })) return Fail("the program kept running");
        std::printf("ended\n");
        return 0;
    }
    if (command == "control") return PrintControl(argument);
    if (command == "field" || command == "field-text") {
        HWND field = Field(std::atoi(argument));
        if (field == nullptr) {
            std::printf("no text field %s\n", argument);
            return 1;
        }
        if (command == "field") {
            PrintCentre(field);
        } else {
            // WM_GETTEXT reaches into the other process; the text comes back as it is shown.
            std::array<char, 256> text{};
            SendMessageA(field, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
            std::printf("text [%s]\n", text.data());
        }
        return 0;
    }
    if (command == "wait-tooltip") {
        if (!WaitFor(seconds, [] { return VisibleTooltip() != nullptr; })) return Fail("no tooltip showed");
        PrintRect("tooltip", VisibleTooltip());
        return 0;
    }
    if (command == "resources") return PrintResources(argument);
    if (command == "shortcut") return PrintShortcut(argument);
    if (command == "checked") return PrintChecked(argument);
    if (command == "credential") return PrintCredential();
    if (command == "forget-icon") {
        // What a shell that restarts does to every icon: it is gone until its program adds it again.
        NOTIFYICONDATAA icon{};
        icon.cbSize = sizeof icon;
        icon.hWnd = EventWindow();
        icon.uID = kTrayIconId;
        const BOOL removed = Shell_NotifyIconA(NIM_DELETE, &icon);
        std::printf("removed %d\n", removed);
        return removed ? 0 : 1;
    }
    if (command == "taskbar-created") {
        // The message that a restarted shell broadcasts to all top-level windows.
        PostMessageA(SettingsWindow(), RegisterWindowMessageA("TaskbarCreated"), 0, 0);
        std::printf("posted TaskbarCreated\n");
        return 0;
    }
    if (command == "cursor") {
        POINT p{};
        GetCursorPos(&p);
        std::printf("cursor %ld %ld\n", p.x, p.y);
        return 0;
    }
    if (command.find("remote") != std::string::npos) return RemoteCommand(command, argument, seconds);
    if (command.rfind("find-", 0) == 0) return FindDriverCommand(command, argument, seconds);
    std::printf("unknown command %s\n", command.c_str());
    return 2;
}
