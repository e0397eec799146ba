// The shell's tray callbacks, by their message number, as the core's events.
#include "platform/win32/tray_callbacks.h"

#include <gtest/gtest.h>

namespace kelvarin::win32 {
namespace {

std::string Describe(const std::optional<TrayEvent>& event) {
    if (!event) return "none";
    struct Describer {
        std::string operator()(const MenuRequested& e) const {
            return std::string(e.button == MouseButton::Left ? "menu left" : "menu right") + " at " +
                   std::to_string(e.where.x) + "," + std::to_string(e.where.y);
        }
        std::string operator()(const RestoreRequested&) const { return "restore"; }
        std::string operator()(const NoticeEnded& e) const {
            switch (e.how) {
                case NoticeEndReason::Clicked:
                    return "notice clicked";
                case NoticeEndReason::Dismissed:
                    return "notice dismissed";
                case NoticeEndReason::TimedOut:
                    return "notice timed out";
                case NoticeEndReason::Replaced:
                    return "notice replaced";
            }
            return "notice ?";
        }
        std::string operator()(const ShellRestarted&) const { return "shell restarted"; }
        std::string operator()(const MenuEntryChosen&) const { return "chosen"; }
    };
    return std::visit(Describer{}, *event);
}

TEST(TrayEventFromCallback, EachNumberTheProgramAnswers) {
    struct Case {
        UINT event;
        const char* expected;
    };
    const Case cases[] = {
        {513, "menu left at 640,590"},   // WM_LBUTTONDOWN
        {515, "restore"},                // WM_LBUTTONDBLCLK
        {517, "menu right at 640,590"},  // WM_RBUTTONUP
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
