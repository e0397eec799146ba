// The Win32 host with the core under Wine: the calls to Shell_NotifyIconA that the App's requests make,
// recorded, from the start in the tray through a restarted shell, the notice of a refused connection and
// its end, to the settings window coming back; and the tray callbacks that lead there, a double click
// that comes while the menu of its first press is open among them.
#include "platform/win32/win32_host.h"

#include <gtest/gtest.h>
#include <winsock2.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/win32/process_info.h"
#include "platform/win32/window_classes.h"
#include "tests/win32/host/message_pump.h"
#include "tests/win32/host/shell_calls.h"

namespace kelvarin::win32 {
namespace {

const std::string kTooltip = "Kelvarin 1.0.0 Copyright (C) 2026 The Kelvarin developers";

// Long enough for what the host does in reply to one message.
constexpr DWORD kPumpMs = 10000;

// A loopback port on which nothing listens: the TV is switched off.
uint16_t RefusingPort() {
    WSADATA data{};
    WSAStartup(0x0202, &data);
    const SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    int length = sizeof address;
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    closesocket(s);
    WSACleanup();
    return ntohs(address.sin_port);
}

class HostWithTheCore : public ::testing::Test {
protected:
    void SetUp() override {
        std::ofstream(settingsPath, std::ios::binary) << "[General]\r\nTVAddress=127.0.0.1\r\nTVPort=" << RefusingPort()
                                                      << "\r\n\r\n[State]\r\nChannelMode=TV\r\n";
    }
    void TearDown() override { DeleteFileA(settingsPath.c_str()); }

    // The program as kelvarin.exe starts it, its shell calls recorded; with an address and a port in
    // Kelvarin.ini it goes to the tray.
    void Start() {
        host.Attach(app);
        app.Start();
        settings = FindWindowA(kSettingsWindowClass, "Kelvarin Settings");
        events = FindWindowExA(settings, nullptr, kEventWindowClass, nullptr);
        ASSERT_NE(settings, nullptr);
        ASSERT_NE(events, nullptr);
    }

    [[nodiscard]] std::vector<DWORD> Messages(std::size_t from = 0) const { return MessagesOf(calls, from); }

    const std::string settingsPath = ProgramFolder() + "\\Kelvarin.ini";
    std::vector<ShellCall> calls;
    Win32Host host{GetModuleHandleA(nullptr), [this](DWORD message, NOTIFYICONDATAA& record) {
                       calls.push_back({message, record});
                       return true;
                   }};
    App app{host.Parts(), ParseCommandLine(std::string())};
    HWND settings = nullptr;
    HWND events = nullptr;  // the host's hidden window, where the shell's callbacks arrive
};

TEST_F(HostWithTheCore, TheShellSeesTheCallsOfBefore) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_EQ(Messages(), (std::vector<DWORD>{NIM_ADD, NIM_SETVERSION}));
    const NOTIFYICONDATAA added = calls[0].record;
    EXPECT_EQ(added.cbSize, NOTIFYICONDATAA_V3_SIZE);
    EXPECT_EQ(added.hWnd, events) << "the callbacks come to the host's hidden window";
    EXPECT_EQ(added.uID, 123U);
    EXPECT_EQ(added.uFlags, 7U);
    EXPECT_EQ(added.uCallbackMessage, 512U);
    EXPECT_NE(added.hIcon, nullptr);
    EXPECT_STREQ(added.szTip, kTooltip.c_str());
    EXPECT_EQ(added.uVersion, 0U);
    EXPECT_FALSE(IsWindowVisible(settings));
    EXPECT_TRUE(app.TrayIconShown());

    // A restarted shell gets the same icon again.
    PostMessageA(settings, RegisterWindowMessageA("TaskbarCreated"), 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return calls.size() >= 4; }, kPumpMs));
    EXPECT_EQ(Messages(2), (std::vector<DWORD>{NIM_ADD, NIM_SETVERSION}));
    EXPECT_EQ(Describe(calls[2].record), Describe(added));

    // "TV Off" chosen from the program's menu: the TV refuses the connection, a balloon says so.
    calls.clear();
    PostMessageA(events, kMenuChoiceMessage, static_cast<WPARAM>(MenuEntryId::TvOff), 0);
    ASSERT_TRUE(PumpUntil([&] { return calls.size() >= 2; }, kPumpMs));
    ASSERT_EQ(Messages(), (std::vector<DWORD>{NIM_MODIFY, NIM_MODIFY}));
    EXPECT_EQ(calls[0].record.uFlags, 3U);
    EXPECT_EQ(calls[0].record.hIcon, added.hIcon);
    const NOTIFYICONDATAA& balloon = calls[1].record;
    EXPECT_EQ(balloon.uFlags, 16U);
    EXPECT_STREQ(balloon.szInfo, "Error connecting to TV.");
    EXPECT_STREQ(balloon.szInfoTitle, "Kelvarin :: Error");
    EXPECT_EQ(balloon.uTimeout, 900000U);
    EXPECT_EQ(balloon.dwInfoFlags, 1U);
    EXPECT_TRUE(app.FailureReported());

    // The shell reports the balloon's end: the icon shows as normal again, nothing else is sent.
    calls.clear();
    PostMessageA(events, WM_MOUSEMOVE, 123, NIN_BALLOONTIMEOUT);
    ASSERT_TRUE(PumpUntil([&] { return !calls.empty(); }, kPumpMs));
    EXPECT_EQ(Messages(), (std::vector<DWORD>{NIM_MODIFY}));
    EXPECT_EQ(calls[0].record.uFlags, 3U);
    EXPECT_STREQ(calls[0].record.szInfo, "Error connecting to TV.") << "the record as the balloon left it";

    // A double click on the icon: the window comes back and the icon goes.
    calls.clear();
    PostMessageA(events, WM_MOUSEMOVE, 123, WM_LBUTTONDBLCLK);
    ASSERT_TRUE(PumpUntil([&] { return !calls.empty(); }, kPumpMs));
    EXPECT_EQ(Messages(), (std::vector<DWORD>{NIM_DELETE}));
    EXPECT_TRUE(IsWindowVisible(settings));
    EXPECT_FALSE(app.TrayIconShown());
}

TEST_F(HostWithTheCore, AShellThatRestartsDuringABalloonGetsTheIconAndEndsTheWait) {
    ASSERT_NO_FATAL_FAILURE(Start());
    const std::string added = Describe(calls.at(0).record);
    PostMessageA(events, kMenuChoiceMessage, static_cast<WPARAM>(MenuEntryId::TvOff), 0);
    ASSERT_TRUE(PumpUntil([&] { return calls.size() >= 4; }, kPumpMs));
    ASSERT_EQ(Messages(2), (std::vector<DWORD>{NIM_MODIFY, NIM_MODIFY}));

    calls.clear();
    PostMessageA(settings, RegisterWindowMessageA("TaskbarCreated"), 0, 0);
    // The new shell shows no balloon: the icon comes back, and the wait ends at its next pass without a call of
    // its own.
    ASSERT_TRUE(PumpUntil([&] { return calls.size() >= 2; }, kPumpMs));
    EXPECT_EQ(Messages(), (std::vector<DWORD>{NIM_ADD, NIM_SETVERSION}));
    EXPECT_EQ(Describe(calls.at(0).record), added) << "the icon as first added, the balloon's texts gone";
}

HWND VisibleMenu() {
    HWND menu = FindWindowA("#32768", nullptr);
    return menu != nullptr && IsWindowVisible(menu) ? menu : nullptr;
}

// The shell's half of a double click whose first press opened the menu: its callback for the double click,
// sent from the shell's own thread as a notification once the menu is up.
DWORD WINAPI SendDoubleClickOnceMenuIsUp(void* eventWindow) {
    const ULONGLONG end = GetTickCount64() + kPumpMs;
    while (VisibleMenu() == nullptr && GetTickCount64() < end) Sleep(20);
    SendNotifyMessageA(static_cast<HWND>(eventWindow), WM_MOUSEMOVE, 123, WM_LBUTTONDBLCLK);
    return 0;
}

// Keeps a menu that nothing else closes from holding the test.
bool menuOutlivedTheDoubleClick = false;
void CALLBACK CloseMenuLeftOpen(HWND /*window*/, UINT /*message*/, UINT_PTR timer, DWORD /*time*/) {
    KillTimer(nullptr, timer);
    menuOutlivedTheDoubleClick = VisibleMenu() != nullptr;
    EndMenu();
}

TEST_F(HostWithTheCore, ADoubleClickWhileTheMenuOfItsFirstPressIsOpenClosesItAndBringsTheWindowBack) {
    ASSERT_NO_FATAL_FAILURE(Start());
    calls.clear();
    menuOutlivedTheDoubleClick = false;
    const UINT_PTR bound = SetTimer(nullptr, 0, 3000, CloseMenuLeftOpen);
    HANDLE shell = CreateThread(nullptr, 0, SendDoubleClickOnceMenuIsUp, events, 0, nullptr);
    ASSERT_NE(shell, nullptr);
    PostMessageA(events, WM_MOUSEMOVE, 123, WM_LBUTTONDOWN);
    const bool shown = PumpUntil([&] { return IsWindowVisible(settings) != FALSE; }, kPumpMs);
    KillTimer(nullptr, bound);
    WaitForSingleObject(shell, kPumpMs * 2);
    CloseHandle(shell);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(menuOutlivedTheDoubleClick) << "the menu stayed open after the double click";
    EXPECT_EQ(VisibleMenu(), nullptr);
    EXPECT_EQ(Messages(), (std::vector<DWORD>{NIM_DELETE}));
    EXPECT_FALSE(app.TrayIconShown());
}

}  // namespace
}  // namespace kelvarin::win32
