// The 504-byte record as the shell receives it after each operation.
#include <gtest/gtest.h>

#include "tests/support/session.h"
#include "tests/tray/record_bytes.h"

namespace kelvarin::testing {
namespace {

// Written out in full rather than built from the program's name and version, so a change to either
// shows here. At 57 characters it fits the 128-byte field uncut.
const std::string kTooltip = "Kelvarin 1.0.0 Copyright (C) 2026 The Kelvarin developers";

// Gives each field a value of its own, so a field written at the wrong offset cannot pass for
// another. The offsets follow from the widths: the tip at 24 takes 128 bytes, which puts the state
// at 152; the text at 160 takes 256, which puts the timeout at 416.
TEST(TrayRecord, LayoutOffsets) {
    NotifyIconData r;
    // Four different bytes, so the order in memory can be told: the lowest, 0x04, must come first.
    r.cbSize = 0x01020304;
    r.hWnd = 0x11121314;
    r.uID = 123;
    r.uFlags = 7;
    r.uCallbackMessage = 512;
    r.hIcon = 0xA1A2A3A4;
    SetText(r.szTip, "tip");
    r.dwState = 5;
    r.dwStateMask = 6;
    SetText(r.szInfo, "info");
    r.uTimeout = 900000;
    SetText(r.szInfoTitle, "title");
    r.dwInfoFlags = 1;
    // The last byte of the 16-byte GUID, which begins at 488, is also the last of the record: 488
    // + 15 = 503.
    r.guidItem[15] = 0xEE;
    const RecordBytes b = r.Bytes();
    EXPECT_EQ(b[0], 0x04);
    EXPECT_EQ(b[3], 0x01) << "little-endian";
    EXPECT_EQ(U32At(b, 4), 0x11121314U);
    EXPECT_EQ(U32At(b, 8), 123U);
    EXPECT_EQ(U32At(b, 12), 7U);
    EXPECT_EQ(U32At(b, 16), 512U);
    EXPECT_EQ(U32At(b, 20), 0xA1A2A3A4U);
    EXPECT_EQ(TextAt(b, 24, 128), "tip");
    EXPECT_EQ(U32At(b, 152), 5U);
    EXPECT_EQ(U32At(b, 156), 6U);
    EXPECT_EQ(TextAt(b, 160, 256), "info");
    EXPECT_EQ(U32At(b, 416), 900000U);
    EXPECT_EQ(TextAt(b, 420, 64), "title");
    EXPECT_EQ(U32At(b, 484), 1U);
    EXPECT_EQ(b[503], 0xEE);
}

TEST(TrayRecord, LongTextsAreCutToLeaveTheirNul) {
    NotifyIconData r;
    SetText(r.szTip, std::string(300, 'a'));
    SetText(r.szInfo, std::string(300, 'b'));
    SetText(r.szInfoTitle, std::string(100, 'c'));
    const RecordBytes b = r.Bytes();
    EXPECT_EQ(TextAt(b, 24, 128), std::string(127, 'a'));
    // TextAt stops at the field's width as well as at a NUL, so the final byte is checked by
    // itself.
    EXPECT_EQ(b[24 + 127], 0);
    EXPECT_EQ(TextAt(b, 160, 256), std::string(255, 'b'));
    EXPECT_EQ(b[160 + 255], 0);
    EXPECT_EQ(TextAt(b, 420, 64), std::string(63, 'c'));
    EXPECT_EQ(b[420 + 63], 0);
    SetText(r.szInfo, "");
    // Byte 200 held a 'b' from the longer text. The record is passed whole, so emptying a field
    // has to clear all of it and not just its first byte.
    EXPECT_EQ(r.Bytes()[160 + 200], 0) << "an emptied field holds no leftovers";
}

TEST(TrayRecord, AllZeroUntilTheFirstTrip) {
    Session s;
    const RecordBytes zero{};
    EXPECT_EQ(s.form.Api.TrayIconData.Bytes(), zero);
}

TEST(MinimizeToTray, AddsTheIconThenHidesTheWindow) {
    Session s;
    s.Load();
    s.host.windowState = WindowState::Maximized;
    s.host.log.clear();
    s.form.cmdInit_Click();
    // The icon is added before the window is hidden, so the user is never left with neither of
    // them.
    const std::vector<std::string> expected = {
        "window state minimized", "tray NIM_ADD flags 7", "tray NIM_SETVERSION flags 7", "window hidden",
        "taskbar button hidden"};
    EXPECT_EQ(s.host.log, expected);
    // The state is saved before minimizing; read afterwards, it would be Minimized and restoring
    // could not bring back the maximized window.
    EXPECT_EQ(s.form.OldWinState, WindowState::Maximized);
    const RecordBytes& b = s.host.trayCalls.at(0).bytes;
    EXPECT_EQ(U32At(b, 0), 504U);
    EXPECT_EQ(U32At(b, 4), kTestTrayWindow);
    EXPECT_EQ(U32At(b, 8), 123U);
    // NIF_MESSAGE, NIF_ICON and NIF_TIP together, 1 + 2 + 4: the callback, icon and tip fields are
    // valid.
    EXPECT_EQ(U32At(b, 12), 7U);
    EXPECT_EQ(U32At(b, 16), 512U);
    EXPECT_EQ(U32At(b, 20), kTestIcon);
    EXPECT_EQ(TextAt(b, 24, 128), kTooltip);
    EXPECT_EQ(U32At(b, 152), 0U);
    EXPECT_EQ(U32At(b, 156), 0U);
    EXPECT_EQ(TextAt(b, 160, 256), "");
    EXPECT_EQ(U32At(b, 416), 0U) << "uVersion 0 keeps the old callback convention";
    EXPECT_EQ(TextAt(b, 420, 64), "");
    EXPECT_EQ(U32At(b, 484), 0U);
    EXPECT_EQ(s.host.trayCalls.at(1).bytes, b) << "the version call passes the same record";
}

TEST(RestoreFromTray, GivesBackTheStateThenRemovesTheIcon) {
    Session s;
    s.Load();
    s.form.cmdInit_Click();
    s.host.log.clear();
    // The event is only queued here and handled by the next call. WM_LBUTTONDBLCLK is 515, the
    // number seen in the log.
    s.host.PostTrayEvent(WM_LBUTTONDBLCLK);
    s.host.ProcessPendingEvents();
    const std::vector<std::string> expected = {"tray event 515", "window state normal", "window shown",
                                               "taskbar button shown", "tray NIM_DELETE flags 7"};
    EXPECT_EQ(s.host.log, expected);
    EXPECT_FALSE(s.form.TrayIconShown());
}

TEST(MinimizeToTray, AgainAfterRestoringAddsTheSameIconAnew) {
    Session s;
    s.Load();
    s.form.cmdInit_Click();
    s.form.mnuRestore_Click();
    s.form.cmdInit_Click();
    const auto adds = s.host.TrayCallsOf(NIM_ADD);
    ASSERT_EQ(adds.size(), 2U);
    // Compares all 504 bytes, so nothing from the first stay in the tray may be left in the
    // record.
    EXPECT_EQ(adds[1].bytes, adds[0].bytes);
    EXPECT_FALSE(s.host.windowVisible);
    EXPECT_TRUE(s.form.TrayIconShown());
}

TEST(ShellRestart, TheIconIsAddedAgainOnlyWhileInTheTray) {
    Session s;
    s.Load();
    s.form.Shell_Restarted();
    EXPECT_TRUE(s.host.trayCalls.empty()) << "no icon to bring back";
    s.form.cmdInit_Click();
    // Copied now, to be compared with the second add after the balloon has changed the record.
    const RecordBytes added = s.host.TrayCallsOf(NIM_ADD).at(0).bytes;
    // A balloon was showing when the shell went away.
    s.host.onBalloon = [&](const NotifyIconData&) { s.host.Post([&] { s.form.Shell_Restarted(); }); };
    // Returns only when the wait is over. The restart posted by the handler is run during that
    // wait and ends it.
    s.form.ShowNoticeAndWait("Error connecting to TV.", "Kelvarin :: Error");
    EXPECT_LT(s.host.VirtualSecondsSlept(), 1.0) << "the lost balloon does not hold the caller";
    const auto adds = s.host.TrayCallsOf(NIM_ADD);
    ASSERT_EQ(adds.size(), 2U);
    // Equal bytes also mean that the balloon's title and text are gone from the record, so adding
    // the icon does not show the notice again.
    EXPECT_EQ(adds[1].bytes, added) << "the same icon, tooltip and callback as at the first add";
    EXPECT_EQ(s.host.trayCalls.back().message, NIM_SETVERSION);
    // The shell reads the version from the same four bytes as the timeout, so a balloon's timeout
    // left there would be taken for a version.
    EXPECT_EQ(s.host.trayCalls.back().record.uTimeout, 0U);
}

}  // namespace
}  // namespace kelvarin::testing
