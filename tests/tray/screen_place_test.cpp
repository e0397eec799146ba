// A window's place on the screens' work areas: kept where the user can reach it, brought back from a monitor
// that is gone.
#include "core/tray/screen_place.h"

#include <gtest/gtest.h>

#include <vector>

namespace kelvarin::testing {
namespace {

// A 1920 by 1080 screen with a panel 40 pixels high at its bottom, and one of 1280 by 1024 to its left.
const ScreenRect kMain{0, 0, 1920, 1040};
const ScreenRect kLeft{-1280, 0, 0, 1024};

TEST(ScreenPlace, APlaceOnAScreenStandsAndOneOffEveryScreenComesBack) {
    struct Case {
        const char* name;
        Point kept;
        std::vector<ScreenRect> areas;
        Point expected;
    };
    const Case cases[] = {
        {"on the main screen", {300, 200}, {kMain, kLeft}, {300, 200}},
        {"on the screen to the left", {-900, 500}, {kMain, kLeft}, {-900, 500}},
        {"at the work area's very corner", {0, 0}, {kMain}, {0, 0}},
        {"near the right edge: reachable by its title bar", {1900, 100}, {kMain}, {1900, 100}},
        {"the screen to the left is gone", {-900, 500}, {kMain}, {0, 500}},
        {"a screen to the right is gone", {2500, 300}, {kMain, kLeft}, {1920 - 320, 300}},
        {"below and to the right of everything", {5000, 4000}, {kMain}, {1920 - 320, 1040 - 480}},
        {"above the screens, its title bar out of reach", {400, -30}, {kMain, kLeft}, {400, 0}},
        {"in the panel below the work area", {600, 1050}, {kMain}, {600, 1040 - 480}},
        {"nearer the left screen", {-2000, 900}, {kMain, kLeft}, {-1280, 1024 - 480}},
        {"a work area smaller than the window", {3000, 3000}, {{0, 0, 200, 300}}, {0, 0}},
        {"the desktop tells no work area", {5000, 4000}, {}, {5000, 4000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KeepOnScreens(c.kept, 320, 480, c.areas), c.expected);
    }
}

TEST(ScreenPlace, MovedIntoAnAreaTheWholeWindowLiesInsideWhereItFits) {
    EXPECT_EQ(MoveIntoArea({-27, 12}, 390, 321, kMain), (Point{0, 12}))
        << "a dialog centred over a window at the corner";
    EXPECT_EQ(MoveIntoArea({1800, 900}, 390, 321, kMain), (Point{1920 - 390, 1040 - 321}));
    EXPECT_EQ(MoveIntoArea({500, 300}, 390, 321, kMain), (Point{500, 300}));
    EXPECT_EQ(MoveIntoArea({-1500, -10}, 390, 321, kLeft), (Point{-1280, 0}));
}

}  // namespace
}  // namespace kelvarin::testing
