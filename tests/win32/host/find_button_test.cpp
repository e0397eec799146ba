// The settings window's "Find TV..." button and its line under Wine: shown at the layout's places, every
// other control where it was, the button after "TV login..." in the focus order.
#include <gtest/gtest.h>

#include "platform/win32/process_info.h"
#include "platform/win32/win32_host.h"
#include "platform/win32/window_classes.h"
#include "tests/win32/host/child_windows.h"

namespace kelvarin::win32 {
namespace {

TEST(FindButton, ShownAtItsPlaceAfterTheLoginButton) {
    Win32Host host(GetModuleHandleA(nullptr));
    App app(host.Parts(), CommandLineRequest{});
    host.Attach(app);
    HWND window = FindWindowA(kSettingsWindowClass, "Kelvarin Settings");
    ASSERT_NE(window, nullptr);
    const uint32_t dpi = GetDpiForWindow(window);
    struct Expected {
        const char* caption;
        int x, y, width, height;
    };
    // The button, and the controls around it that keep their places.
    for (const Expected& e : {Expected{"&Find TV...", 224, 284, 89, 25}, Expected{"TV &login...", 224, 252, 89, 25},
                              Expected{"Start Kelvarin when I sign in", 16, 252, 193, 24}}) {
        SCOPED_TRACE(e.caption);
        HWND control = ChildWithText(window, e.caption);
        ASSERT_NE(control, nullptr);
        // The window itself is not shown here: the control's own style says whether it shows with it.
        EXPECT_NE(GetWindowLongA(control, GWL_STYLE) & WS_VISIBLE, 0);
        const RECT place = PlaceIn(window, control);
        EXPECT_EQ(place.left, ScaleToDpi(e.x, dpi));
        EXPECT_EQ(place.top, ScaleToDpi(e.y, dpi));
        EXPECT_EQ(place.right - place.left, ScaleToDpi(e.width, dpi));
        EXPECT_EQ(place.bottom - place.top, ScaleToDpi(e.height, dpi));
    }
    HWND find = ChildWithText(window, "&Find TV...");
    EXPECT_EQ(GetNextDlgTabItem(window, ChildWithText(window, "TV &login..."), FALSE), find);
    // The line about the TV found: empty until a first start's search finds one.
    host.ShowText(Control::FindStatus, "Kelvarin found your TV at 192.168.77.2. Press Apply to use it.");
    HWND line = ChildWithText(window, "Kelvarin found your TV at 192.168.77.2. Press Apply to use it.");
    ASSERT_NE(line, nullptr);
    const RECT place = PlaceIn(window, line);
    EXPECT_EQ(place.left, ScaleToDpi(16, dpi));
    EXPECT_EQ(place.top, ScaleToDpi(284, dpi));
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.bottom, ScaleToDpi(349, dpi));
}

}  // namespace
}  // namespace kelvarin::win32
