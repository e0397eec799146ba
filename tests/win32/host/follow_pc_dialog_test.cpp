// The dialog "With this PC..." and the settings window's button that opens it, under Wine: the controls at the
// table's places with every text fitting, the options handed back on OK (none on Cancel), what cannot count
// greyed, and the TV's answer to the learn button choosing its input while the dialog is open.
#include "platform/win32/follow_pc_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/process_info.h"
#include "platform/win32/win32_host.h"
#include "platform/win32/window_classes.h"
#include "tests/support/follow_pc_choices.h"
#include "tests/win32/host/child_windows.h"

namespace kelvarin::win32 {
namespace {

constexpr const char* kTitle = "With this PC...";

// What a test does in the dialog once it is open; it runs inside the dialog's own modal loop, as a user's
// clicks would arrive, and must close the dialog.
std::function<void(HWND)> act;
// Shows that the actions really ran. Without it, a dialog that never opened could pass for one
// that was cancelled.
bool opened = false;

// The dialog's modal loop dispatches this timer. Until the dialog is there and visible the
// callback just returns and the timer fires again 20 ms later.
void CALLBACK ActWhenOpen(HWND /*window*/, UINT /*message*/, UINT_PTR timer, DWORD /*time*/) {
    HWND dialog = FindWindowA("#32770", kTitle);
    if (dialog == nullptr || !IsWindowVisible(dialog)) return;
    // Stopped before the actions run, so that messages dispatched during them cannot start them a
    // second time.
    KillTimer(nullptr, timer);
    opened = true;
    act(dialog);
}

// Call this before host.FollowPcDialog, which does not return until the dialog is closed. A timer
// callback has no parameter for the test's own data, so the actions are passed through the
// globals.
void WhenOpen(std::function<void(HWND)> what) {
    act = std::move(what);
    opened = false;
    // With no window the id given is ignored and Windows picks a new one; the callback receives it
    // and uses it to stop the timer.
    SetTimer(nullptr, 0, 20, ActWhenOpen);
}

std::string ClassOf(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

// The dialog's controls in the order they were made, the table's; the minutes' arrows left out.
std::vector<HWND> Controls(HWND dialog) {
    std::vector<HWND> controls;
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        // The arrows beside the minutes have no row in the table. Counting them would shift every
        // control after them by one against its row.
        if (ClassOf(child) != "msctls_updown32") controls.push_back(child);
    }
    return controls;
}

// Finds a control by its position: the n-th window belongs to the table's n-th row. Null when the
// table has no such control or the dialog has fewer windows than that.
HWND ControlOf(HWND dialog, FollowPcControl control) {
    const auto table = FollowPcDialogTable().controls;
    const std::vector<HWND> controls = Controls(dialog);
    for (std::size_t i = 0; i < table.size() && i < controls.size(); ++i) {
        if (table[i].control == control) return controls[i];
    }
    return nullptr;
}

void Click(HWND dialog, FollowPcControl control) {
    HWND button = ControlOf(dialog, control);
    ASSERT_NE(button, nullptr);
    // BM_CLICK is sent straight to the button, so this check keeps a test from pressing what a
    // user would find greyed. A failed assertion leaves only this helper, not the test that called
    // it.
    ASSERT_TRUE(IsWindowEnabled(button)) << FindFollowPcControl(control).name;
    // Sent, not posted: the dialog has handled the click when this returns, so the next line of a
    // test can look at its effect.
    SendMessageA(button, BM_CLICK, 0, 0);
}

void ChooseInput(HWND dialog, int line) {
    HWND list = ControlOf(dialog, FollowPcControl::PcInput);
    // CB_SETCURSEL does not send CBN_SELCHANGE by itself. Without the message below, the dialog
    // would not learn of the new choice.
    SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(line), 0);
    // As the list tells its dialog when the user picks a line.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

std::string ChosenInput(HWND dialog) {
    HWND list = ControlOf(dialog, FollowPcControl::PcInput);
    const LRESULT line = SendMessageA(list, CB_GETCURSEL, 0, 0);
    // The length leaves out the terminating null that CB_GETLBTEXT writes as well. For "PC" it is
    // 2, so the buffer gets 3 characters and is cut back to 2 at the end.
    std::string text(static_cast<std::size_t>(SendMessageA(list, CB_GETLBTEXTLEN, line, 0)) + 1, '\0');
    SendMessageA(list, CB_GETLBTEXT, line, reinterpret_cast<LPARAM>(text.data()));
    text.resize(text.size() - 1);
    return text;
}

bool Enabled(HWND dialog, FollowPcControl control) { return IsWindowEnabled(ControlOf(dialog, control)) != 0; }

// The order of the members matters: the App is built from the host's parts, so the host comes
// first and is destroyed last. Only when both exist can the host be attached to the App.
struct HostFixture : ::testing::Test {
    Win32Host host{GetModuleHandleA(nullptr)};
    App app{host.Parts(), CommandLineRequest{}};
    HostFixture() { host.Attach(app); }
};

using FollowPcDialogUnderWine = HostFixture;
using enum FollowPcControl;

TEST_F(FollowPcDialogUnderWine, TheOptionsGoInAndComeBackAsTheUserLeftThem) {
    struct Case {
        const char* name;
        FollowPcOptions shown;
        std::function<void(HWND)> act;
        std::optional<FollowPcOptions> result;
    };
    // What is expected when 9999 minutes are typed: the dialog brings them down to 1440, the 24 *
    // 60 minutes of a day. All other options stay at their defaults.
    FollowPcOptions tooMany;
    tooMany.offWhenIdle = true;
    tooMany.idleMinutes = 1440;
    const Case cases[] = {
        {"every choice made, then OK",
         {},
         [](HWND d) {
             // The order of these steps follows what enables what: the idle box opens the minutes,
             // a chosen input opens OnlyWhenShowingPc, and that one opens CannotTellOff. Click
             // fails on a control that is still greyed.
             for (const FollowPcControl box : {OffAtSleep, OffAtShutdown, OffAtLock, OffWhenIdle}) Click(d, box);
             SetWindowTextA(ControlOf(d, IdleMinutes), "45");
             Click(d, OnAtWake);
             Click(d, OnAtUnlock);
             ChooseInput(d, 8);
             Click(d, OnlyWhenShowingPc);
             Click(d, CannotTellOff);
             Click(d, Ok);
         },
         kelvarin::testing::EveryChoiceMade()},
        {"shown as chosen before, and OK changes nothing", kelvarin::testing::AllChosen(), [](HWND d) { Click(d, Ok); },
         kelvarin::testing::AllChosen()},
        {"some cleared, then OK", kelvarin::testing::AllChosen(),
         [](HWND d) {
             // A click turns a ticked box off, so the same helper that makes choices in the first
             // case clears them here.
             Click(d, OffAtSleep);
             Click(d, OnAtUnlock);
             Click(d, CannotTellLeave);
             Click(d, Ok);
         },
         kelvarin::testing::SomeCleared()},
        {"more minutes typed than a day has",
         {},
         [](HWND d) {
             Click(d, OffWhenIdle);
             SetWindowTextA(ControlOf(d, IdleMinutes), "9999");
             Click(d, Ok);
         },
         tooMany},
        {"ticked, then Cancel", kelvarin::testing::AllChosen(),
         [](HWND d) {
             // Changes made before Cancel must not leak out: the result is empty, not the options
             // as they were shown.
             Click(d, OffAtSleep);
             ChooseInput(d, 0);
             Click(d, Cancel);
         },
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh timer for each case, since the callback stops its timer once it has run.
        WhenOpen(c.act);
        const std::optional<FollowPcOptions> result = host.FollowPcDialog(c.shown);
        ASSERT_TRUE(opened);
        EXPECT_EQ(result.has_value(), c.result.has_value());
        // A result on one side only has already been reported above; comparing the values needs
        // both.
        if (result && c.result) {
            EXPECT_TRUE(*result == *c.result);
        }
    }
}

TEST_F(FollowPcDialogUnderWine, EveryControlAtItsPlaceAndItsTextFits) {
    WhenOpen([](HWND d) {
        const FollowPcDialogLayout& layout = FollowPcDialogTable();
        const uint32_t dpi = GetDpiForWindow(d);
        RECT client{};
        GetClientRect(d, &client);
        EXPECT_EQ(client.right, ScaleToDpi(layout.clientWidth, dpi));
        EXPECT_EQ(client.bottom, ScaleToDpi(layout.clientHeight, dpi));
        const std::vector<HWND> controls = Controls(d);
        // The loop uses one index for the windows and the table's rows, so their counts must agree
        // before it starts.
        ASSERT_EQ(controls.size(), layout.controls.size());
        for (std::size_t i = 0; i < controls.size(); ++i) {
            const FollowPcControlLayout& c = layout.controls[i];
            SCOPED_TRACE(c.name);
            HWND control = controls[i];
            // The drop-down and the number box have no caption to compare. With default options
            // they show the chosen line and the 15 minutes offered first.
            const std::string shown = c.kind == FollowPcControlKind::DropDown    ? ChosenInput(d)
                                      : c.kind == FollowPcControlKind::NumberBox ? "15"
                                                                                 : c.caption;
            EXPECT_EQ(WindowText(control), shown);
            const RECT place = PlaceIn(d, control);
            EXPECT_EQ(place.left, ScaleToDpi(c.x, dpi));
            EXPECT_EQ(place.top, ScaleToDpi(c.y, dpi));
            // For these two kinds only the text and the top-left corner are checked: their size is
            // not compared, and there is no caption to measure.
            if (c.kind == FollowPcControlKind::DropDown || c.kind == FollowPcControlKind::NumberBox) continue;
            EXPECT_EQ(place.right - place.left, ScaleToDpi(c.width, dpi));
            EXPECT_EQ(place.bottom - place.top, ScaleToDpi(c.height, dpi));
            // The caption in the control's own font, with room for a box's mark or a button's edges.
            std::string text = c.caption;
            // The ampersand marks the access key and is not drawn, but it would be measured as a
            // character and make the text seem too wide.
            std::erase(text, '&');
            HDC dc = GetDC(control);
            // A device context starts with the system font, so without this the width would be
            // that of other letters than the control draws.
            SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)));
            SIZE size{};
            GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
            ReleaseDC(control, dc);
            // The room is in pixels, and what the control draws besides its text is taken off
            // below. Where a unit is one pixel, a button 89 wide leaves 81 for its caption; a
            // plain label keeps its full width.
            int room = place.right - place.left;
            if (c.kind == FollowPcControlKind::CheckBox || c.kind == FollowPcControlKind::RadioButton) {
                room -= GetSystemMetricsForDpi(SM_CXMENUCHECK, dpi) + ScaleToDpi(4, dpi);
            }
            if (c.kind == FollowPcControlKind::Button) room -= ScaleToDpi(8, dpi);
            if (c.kind == FollowPcControlKind::Group) room -= ScaleToDpi(16, dpi);
            EXPECT_LE(size.cx, room) << text;
            EXPECT_LE(size.cy, place.bottom - place.top) << text;
        }
        Click(d, Cancel);
    });
    host.FollowPcDialog({});
    EXPECT_TRUE(opened);
}

TEST_F(FollowPcDialogUnderWine, WhatCannotCountIsGreyedUntilItDoes) {
    WhenOpen([](HWND d) {
        EXPECT_FALSE(Enabled(d, IdleMinutes));
        // The greyed box already shows its number, so ticking OffWhenIdle alone gives a usable
        // time.
        EXPECT_EQ(WindowText(ControlOf(d, IdleMinutes)), "15") << "the minutes offered first";
        Click(d, OffWhenIdle);
        EXPECT_TRUE(Enabled(d, IdleMinutes));
        EXPECT_FALSE(Enabled(d, OnlyWhenShowingPc)) << "no input chosen";
        EXPECT_EQ(ChosenInput(d), "(keep the TV's input)");
        ChooseInput(d, 8);
        EXPECT_EQ(ChosenInput(d), "PC");
        EXPECT_TRUE(Enabled(d, OnlyWhenShowingPc));
        EXPECT_FALSE(Enabled(d, CannotTellOff));
        Click(d, OnlyWhenShowingPc);
        // The question of what to do when the TV cannot tell only arises once the input counts, so
        // its label and both answers are enabled together.
        for (const FollowPcControl c : {CannotTellLabel, CannotTellOff, CannotTellLeave}) EXPECT_TRUE(Enabled(d, c));
        EXPECT_EQ(SendMessageA(ControlOf(d, CannotTellLeave), BM_GETCHECK, 0, 0), BST_CHECKED);
        // Back to no input: all that depends on one is greyed again, although OnlyWhenShowingPc
        // was ticked and nothing here cleared it.
        ChooseInput(d, 0);
        for (const FollowPcControl c : {OnlyWhenShowingPc, CannotTellOff, CannotTellLeave}) EXPECT_FALSE(Enabled(d, c));
        Click(d, Cancel);
    });
    host.FollowPcDialog({});
    EXPECT_TRUE(opened);
}

TEST_F(FollowPcDialogUnderWine, TheLearnedInputIsChosenAndItsLineShown) {
    WhenOpen([this](HWND d) {
        // Called from inside the dialog's modal loop, while FollowPcDialog below has not yet
        // returned. Input 5 selects "Component" and also enables what needs an input, just as a
        // user's choice does.
        host.FollowPcInputLearned(5, "The TV shows Component.");
        EXPECT_EQ(ChosenInput(d), "Component");
        EXPECT_EQ(WindowText(ControlOf(d, LearnStatus)), "The TV shows Component.");
        EXPECT_TRUE(Enabled(d, OnlyWhenShowingPc));
        // A TV that cannot tell leaves the choice as it was.
        host.FollowPcInputLearned(kNoInput, "The TV cannot tell which input it shows.");
        EXPECT_EQ(ChosenInput(d), "Component");
        EXPECT_EQ(WindowText(ControlOf(d, LearnStatus)), "The TV cannot tell which input it shows.");
        Click(d, Ok);
    });
    const std::optional<FollowPcOptions> result = host.FollowPcDialog({});
    ASSERT_TRUE(result);
    // The learned input comes back like one picked by hand, and the later answer with kNoInput did
    // not overwrite it.
    EXPECT_EQ(result->pcInput, 5);
    host.FollowPcInputLearned(2, "after the dialog closed");  // nothing is open to show it
}

// Over the settings window at the work area's top-left, narrower than the dialog: the dialog stays on the screen.
TEST_F(FollowPcDialogUnderWine, OverTheWindowItWasOpenedFromInsideTheWorkArea) {
    HWND window = FindWindowA(kSettingsWindowClass, "Kelvarin Settings");
    ASSERT_NE(window, nullptr);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT work = monitor.rcWork;
    // SWP_NOSIZE makes the two zeros for the size count for nothing: the window is only moved and
    // shown.
    SetWindowPos(window, nullptr, work.left, work.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
    RECT owner{};
    GetWindowRect(window, &owner);
    RECT frame{};
    // The lambda may write to the local frame because FollowPcDialog returns only after the dialog
    // has closed, while frame still exists.
    WhenOpen([&frame](HWND d) {
        GetWindowRect(d, &frame);
        Click(d, Cancel);
    });
    EXPECT_EQ(host.FollowPcDialog({}), std::nullopt);
    // Hidden before the assertion that can end the test, so a failure does not leave the window on
    // the screen.
    ShowWindow(window, SW_HIDE);
    ASSERT_TRUE(opened);
    // This makes the next check mean something. With an owner 300 wide at 0, a dialog 400 wide
    // would be centred at -50 and has to be moved back to 0.
    EXPECT_GT(frame.right - frame.left, owner.right - owner.left);
    EXPECT_EQ(frame.left, work.left) << "centred over it, then kept inside";
    EXPECT_GE(frame.top, work.top);
    EXPECT_LE(frame.bottom, work.bottom);
    EXPECT_LT(frame.top, owner.bottom) << "over it";
}

TEST_F(FollowPcDialogUnderWine, TheSettingsWindowsButtonBelowTheOthersAndLastInTheFocusOrder) {
    HWND window = FindWindowA(kSettingsWindowClass, "Kelvarin Settings");
    ASSERT_NE(window, nullptr);
    const uint32_t dpi = GetDpiForWindow(window);
    HWND button = ChildWithText(window, "With this &PC...");
    ASSERT_NE(button, nullptr);
    const RECT place = PlaceIn(window, button);
    // The right edge is at 192 + 121 = 313, the same as that of "&Find TV..." at 224 + 89. The
    // bottom is at 316 + 25 = 341, within the window's client height of 349.
    EXPECT_EQ(place.left, ScaleToDpi(192, dpi));
    EXPECT_EQ(place.top, ScaleToDpi(316, dpi));
    EXPECT_EQ(place.right - place.left, ScaleToDpi(121, dpi));
    EXPECT_EQ(place.bottom - place.top, ScaleToDpi(25, dpi));
    // FALSE asks for the next control, not the previous one: Tab goes from "&Find TV..." to this
    // button.
    EXPECT_EQ(GetNextDlgTabItem(window, ChildWithText(window, "&Find TV..."), FALSE), button);
}

}  // namespace
}  // namespace kelvarin::win32
