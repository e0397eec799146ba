// The driver's commands for the Find TV dialog and the settings window's line about the TV found: what
// they show, and where their parts are on the screen for xdotool to click.
#include "tests/win32/find_driver.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/win32/resource_ids.h"
#include "platform/win32/win32_api.h"
#include "platform/win32/window_classes.h"
#include "tests/win32/driver_support.h"

namespace {

HWND FindDialog() {
    HWND dialog = FindWindowA("#32770", "Find TV");
    return dialog != nullptr && IsWindowVisible(dialog) ? dialog : nullptr;
}

std::string Text(HWND window) {
    std::array<char, 1024> text{};
    if (window != nullptr) SendMessageA(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    return text.data();
}

LRESULT LineCount(HWND dialog) { return SendDlgItemMessageA(dialog, IDC_FIND_LIST, LB_GETCOUNT, 0, 0); }

bool Busy(HWND dialog) { return IsWindowVisible(GetDlgItem(dialog, IDC_FIND_PROGRESS)) != FALSE; }

// One line: the status text, whether the busy bar shows and runs to and fro, whether OK is enabled, the
// picked line (-1: none) and the list's lines.
void PrintDialog(HWND dialog) {
    HWND bar = GetDlgItem(dialog, IDC_FIND_PROGRESS);
    const bool marquee = (GetWindowLongA(bar, GWL_STYLE) & PBS_MARQUEE) != 0;
    std::printf("status [%s] busy %d marquee %d ok %d picked %ld lines ",
                Text(GetDlgItem(dialog, IDC_FIND_STATUS)).c_str(), Busy(dialog) ? 1 : 0, marquee ? 1 : 0,
                IsWindowEnabled(GetDlgItem(dialog, IDOK)) ? 1 : 0,
                static_cast<long>(SendDlgItemMessageA(dialog, IDC_FIND_LIST, LB_GETCURSEL, 0, 0)));
    for (LRESULT i = 0; i < LineCount(dialog); ++i) {
        // The list's controls are Unicode ones; LB_GETTEXT reaches into the other process as WM_GETTEXT does.
        std::array<wchar_t, 512> line{};
        SendDlgItemMessageW(dialog, IDC_FIND_LIST, LB_GETTEXT, static_cast<WPARAM>(i),
                            reinterpret_cast<LPARAM>(line.data()));
        std::array<char, 1536> utf8{};
        WideCharToMultiByte(CP_UTF8, 0, line.data(), -1, utf8.data(), static_cast<int>(utf8.size()), nullptr, nullptr);
        std::printf("[%s]", utf8.data());
    }
    std::printf("\n");
}

// The centre of the n-th line of the list (from 0), as the screen has it.
int PrintLine(HWND dialog, int n) {
    HWND list = GetDlgItem(dialog, IDC_FIND_LIST);
    if (n < 0 || n >= LineCount(dialog)) {
        std::printf("no line %d\n", n);
        return 1;
    }
    const auto height = static_cast<long>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
    const auto top = static_cast<long>(SendMessageA(list, LB_GETTOPINDEX, 0, 0));
    RECT client{};
    GetClientRect(list, &client);
    POINT centre{client.right / 2, static_cast<LONG>((n - top) * height + height / 2)};
    ClientToScreen(list, &centre);
    std::printf("line %ld %ld\n", centre.x, centre.y);
    return 0;
}

// The control that has the keyboard in the dialog's thread: its class and its text.
int PrintFocus(HWND dialog) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info);
    std::array<char, 64> name{};
    if (info.hwndFocus != nullptr) GetClassNameA(info.hwndFocus, name.data(), static_cast<int>(name.size()));
    std::printf("focus %s [%s]\n", name.data(), Text(info.hwndFocus).c_str());
    return info.hwndFocus != nullptr ? 0 : 1;
}

// The settings window's line about the TV found: its last static control, as the layout's table ends with it.
HWND SettingsLine() {
    HWND settings = FindWindowA(kelvarin::win32::kSettingsWindowClass, nullptr);
    HWND line = nullptr;
    for (HWND s = settings == nullptr ? nullptr : FindWindowExA(settings, nullptr, "Static", nullptr); s != nullptr;
         s = FindWindowExA(settings, s, "Static", nullptr)) {
        line = s;
    }
    return line;
}

}  // namespace

int FindDriverCommand(const std::string& command, const char* argument, double seconds) {
    if (command == "find-line-text") {
        std::printf("text [%s]\n", Text(SettingsLine()).c_str());
        return SettingsLine() != nullptr ? 0 : 1;
    }
    HWND dialog = nullptr;
    const bool waiting = command == "find-wait-end" || command == "find-wait-lines";
    const int lines = std::atoi(argument);
    std::function<bool(HWND)> done = [](HWND) { return true; };
    if (command == "find-wait-end") done = [](HWND d) { return !Busy(d); };
    if (command == "find-wait-lines") done = [lines](HWND d) { return LineCount(d) >= lines; };
    const bool found = kelvarin::test_driver::WaitFor(waiting ? seconds : 0, [&] {
        dialog = FindDialog();
        return dialog != nullptr && done(dialog);
    });
    if (!found) {
        std::printf("timeout: no Find TV dialog%s\n", waiting ? " that got there" : "");
        if (dialog != nullptr) PrintDialog(dialog);
        return 1;
    }
    if (command == "find-dialog" || waiting) {
        PrintDialog(dialog);
        return 0;
    }
    if (command == "find-line") return PrintLine(dialog, std::atoi(argument));
    if (command == "find-focus") return PrintFocus(dialog);
    if (command == "find-button") return kelvarin::test_driver::PrintButton(dialog, argument);
    std::printf("unknown command %s\n", command.c_str());
    return 2;
}
