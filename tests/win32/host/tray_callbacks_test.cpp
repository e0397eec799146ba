// The shell's tray callbacks, by their message number, as the core's events.
#include "platform/win32/tray_callbacks.h"

#include <gtest/gtest.h>

#include "tests/support/tray_event_text.h"

namespace kelvarin::win32 {
namespace {

std::string Describe(const std::optional<TrayEvent>& event) {
    return event ? kelvarin::testing::TrayEventText(*event) : "none";
}

TEST(TrayEventFromCallback, EachNumberTheProgramAnswers) {
    struct Case {
        UINT event;
        const char* expected;
    };
    const Case cases[] = {
        {513, "left menu at 640,590"},   // WM_LBUTTONDOWN
        {515, "restore"},                // WM_LBUTTONDBLCLK
        {517, "right menu at 640,590"},  // WM_RBUTTONUP
        {1027, "notice replaced"},       // NIN_BALLOONHIDE
        {1028, "notice timed out"},      // NIN_BALLOONTIMEOUT
        {1029, "notice clicked"},        // NIN_BALLOONUSERCLICK
        // The rest are ignored: moves, the other buttons' halves, the balloon showing.
        {512, "none"},
        {514, "none"},
        {516, "none"},
        {518, "none"},
        {1026, "none"},
        {0, "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        EXPECT_EQ(Describe(TrayEventFromCallback(c.event, Point{640, 590})), c.expected);
    }
}

}  // namespace
}  // namespace kelvarin::win32
