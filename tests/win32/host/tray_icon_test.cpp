// What the tray icon passes to Shell_NotifyIconA, call by call, recorded in the native record as the shell
// receives it; and the same calls taken by the shell of Wine's desktop.
#include "platform/win32/tray_icon.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/resource_ids.h"
#include "tests/win32/host/shell_calls.h"

namespace kelvarin::win32 {
namespace {

const std::string kTooltip = "Kelvarin 1.0.0 Copyright (C) 2026 The Kelvarin developers";

// A hidden window and the program's icon, and a shell that records every call and answers as told.
class RecordedTray : public ::testing::Test {
protected:
    // HWND_MESSAGE makes a message-only window, which is never shown. A failed ASSERT here keeps
    // the test's body from running with a null handle.
    void SetUp() override {
        window = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        // Loaded without LR_SHARED, so the icon belongs to the fixture and TearDown has to destroy
        // it.
        icon = static_cast<HICON>(
            LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_PROGRAM), IMAGE_ICON, 32, 32, 0));
        ASSERT_NE(window, nullptr);
        ASSERT_NE(icon, nullptr);
    }
    void TearDown() override {
        DestroyIcon(icon);
        DestroyWindow(window);
    }

    // The tray calls this function in place of the shell. It stores a copy of the record, so what
    // the tray later does to its own leaves the earlier calls as they were. The call is stored
    // before it is answered, so refused calls are listed too. It uses the fixture through this, so
    // the tray must not outlive the fixture.
    TrayIcon MakeTray() {
        return TrayIcon(window, icon, [this](DWORD message, NOTIFYICONDATAA& record) {
            calls.push_back({message, record});
            return answer(message, record);
        });
    }

    [[nodiscard]] std::vector<DWORD> Messages() const { return MessagesOf(calls); }

    HWND window = nullptr;
    HICON icon = nullptr;
    std::vector<ShellCall> calls;
    // Looked up at each call, so a test can replace it after the tray is made. By default each
    // call succeeds.
    std::function<bool(DWORD, const NOTIFYICONDATAA&)> answer = [](DWORD, const NOTIFYICONDATAA&) { return true; };
};

TEST_F(RecordedTray, AddPassesTheIconTheTooltipAndTheCallbackThenTheVersion) {
    TrayIcon tray = MakeTray();
    EXPECT_TRUE(tray.Add(kTooltip));
    ASSERT_EQ(Messages(), (std::vector<DWORD>{NIM_ADD, NIM_SETVERSION}));
    const NOTIFYICONDATAA& added = calls[0].record;
    EXPECT_EQ(added.cbSize, NOTIFYICONDATAA_V3_SIZE) << "the native size of the 504-byte record's version";
    EXPECT_EQ(added.hWnd, window);
    EXPECT_EQ(added.uID, 123U);
    EXPECT_EQ(added.uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));
    // The same flags as a plain number: NIF_MESSAGE 1, NIF_ICON 2 and NIF_TIP 4 make 7.
    EXPECT_EQ(added.uFlags, 7U);
    EXPECT_EQ(added.uCallbackMessage, static_cast<UINT>(WM_MOUSEMOVE));
    EXPECT_EQ(added.hIcon, icon);
    EXPECT_STREQ(added.szTip, kTooltip.c_str());
    EXPECT_EQ(added.dwState, 0U);
    EXPECT_EQ(added.dwStateMask, 0U);
    EXPECT_STREQ(added.szInfo, "");
    EXPECT_EQ(added.uVersion, 0U) << "version 0 keeps the callbacks' old convention";
    EXPECT_STREQ(added.szInfoTitle, "");
    EXPECT_EQ(added.dwInfoFlags, 0U);
    EXPECT_EQ(Describe(calls[1].record), Describe(added)) << "the version call passes the same record";
}

TEST_F(RecordedTray, AnIconTheShellRefusesGetsNoVersion) {
    // Refuses the adding alone. A version call would be accepted, so its absence from the list is
    // the tray's own doing.
    answer = [](DWORD message, const NOTIFYICONDATAA&) { return message != NIM_ADD; };
    TrayIcon tray = MakeTray();
    EXPECT_FALSE(tray.Add(kTooltip));
    EXPECT_EQ(Messages(), (std::vector<DWORD>{NIM_ADD}));
}

TEST_F(RecordedTray, ALongTooltipIsCutToWhatTheRecordHolds) {
    TrayIcon tray = MakeTray();
    // The tip field has 128 bytes, one of them for the NUL, so 127 of the 200 characters remain.
    tray.Add(std::string(200, 't'));
    EXPECT_EQ(std::string(calls.at(0).record.szTip), std::string(127, 't'));
}

TEST_F(RecordedTray, ABalloonShowsTheNormalIconFirstAndItsEndShowsItAgain) {
    TrayIcon tray = MakeTray();
    tray.Add(kTooltip);
    // Kept as text because the list of calls is emptied several times before the comparison at the
    // end.
    const std::string added = Describe(calls[0].record);
    calls.clear();
    EXPECT_TRUE(tray.ShowBalloon("Kelvarin :: Error", "Error connecting to TV."));
    ASSERT_EQ(Messages(), (std::vector<DWORD>{NIM_MODIFY, NIM_MODIFY}));
    const NOTIFYICONDATAA& normal = calls[0].record;
    // NIF_TIP is not among the flags, so the shell is not asked to change the tooltip, though the
    // record still carries its text.
    EXPECT_EQ(normal.uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON));
    EXPECT_EQ(normal.hIcon, icon);
    EXPECT_STREQ(normal.szTip, kTooltip.c_str());
    EXPECT_STREQ(normal.szInfo, "");
    const NOTIFYICONDATAA& balloon = calls[1].record;
    // With NIF_INFO alone the shell takes just the balloon's fields from this record.
    EXPECT_EQ(balloon.uFlags, static_cast<UINT>(NIF_INFO));
    EXPECT_STREQ(balloon.szInfo, "Error connecting to TV.");
    EXPECT_STREQ(balloon.szInfoTitle, "Kelvarin :: Error");
    EXPECT_EQ(balloon.uTimeout, 900000U);
    EXPECT_EQ(balloon.dwInfoFlags, static_cast<DWORD>(NIIF_INFO));
    EXPECT_EQ(balloon.hWnd, window);
    EXPECT_EQ(balloon.uID, 123U);
    EXPECT_STREQ(balloon.szTip, kTooltip.c_str());

    calls.clear();
    tray.EndBalloon();
    ASSERT_EQ(Messages(), (std::vector<DWORD>{NIM_MODIFY}));
    const NOTIFYICONDATAA& ended = calls[0].record;
    EXPECT_EQ(ended.uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON));
    EXPECT_EQ(ended.hIcon, icon);
    EXPECT_STREQ(ended.szInfo, "Error connecting to TV.") << "the record keeps what the balloon left";
    EXPECT_EQ(ended.uTimeout, 900000U);

    calls.clear();
    tray.Remove();
    ASSERT_EQ(Messages(), (std::vector<DWORD>{NIM_DELETE}));
    EXPECT_EQ(Describe(calls[0].record), Describe(ended)) << "the removal passes the record as it stands";

    // A restarted shell gets the icon anew: the same record as the first time.
    calls.clear();
    // By now the record holds the balloon's text, title and timeout. Matching the first
    // description means that adding the icon starts from cleared fields, so an old balloon does
    // not come along with it.
    tray.Add(kTooltip);
    EXPECT_EQ(Describe(calls.at(0).record), added);
}

TEST_F(RecordedTray, ABalloonTheShellRefusesIsReportedThoughTheIconWasTaken) {
    // The two modify calls of a balloon differ in their flags, and that is how they are told apart
    // here: this answer refuses the one with NIF_INFO alone, the next answer refuses the other.
    answer = [](DWORD message, const NOTIFYICONDATAA& record) {
        return !(message == NIM_MODIFY && record.uFlags == NIF_INFO);
    };
    TrayIcon tray = MakeTray();
    tray.Add(kTooltip);
    EXPECT_FALSE(tray.ShowBalloon("title", "text"));
    answer = [](DWORD message, const NOTIFYICONDATAA& record) {
        return !(message == NIM_MODIFY && record.uFlags != NIF_INFO);
    };
    EXPECT_TRUE(tray.ShowBalloon("title", "text")) << "only the balloon's own call counts";
}

TEST_F(RecordedTray, ARemovalBeforeAnyIconPassesAnEmptyRecord) {
    TrayIcon tray = MakeTray();
    tray.Remove();
    ASSERT_EQ(Messages(), (std::vector<DWORD>{NIM_DELETE}));
    // The description includes the size, window and id, so these are zero as well: they are not
    // yet filled in before the first Add.
    EXPECT_EQ(Describe(calls[0].record), Describe(NOTIFYICONDATAA{}));
}

// The same calls to the shell of Wine's desktop, which has a notification area.
TEST(TrayIcon, WinesShellTakesTheIconAndTheBalloon) {
    HWND window = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    // A stock icon from LoadIconA is shared and belongs to the system, so unlike the fixture's
    // icon it is not destroyed at the end.
    HICON icon = LoadIconA(nullptr, IDI_APPLICATION);
    // SystemShell stands where the other tests pass their recorder, so these calls reach the real
    // desktop and their results are its answers.
    TrayIcon tray(window, icon, TrayIcon::SystemShell());
    EXPECT_TRUE(tray.Add(kTooltip));
    EXPECT_TRUE(tray.ShowBalloon("Kelvarin :: Error", "Error connecting to TV."));
    tray.EndBalloon();
    // Comes before DestroyWindow, so that the notification area is not left with an icon whose
    // window no longer exists.
    tray.Remove();
    DestroyWindow(window);
}

}  // namespace
}  // namespace kelvarin::win32
