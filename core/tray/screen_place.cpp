/*
 * Finds a place for a window whose remembered top-left corner may lie on no screen. KeepOnScreens
 * measures that corner against the work areas, and MoveIntoArea then fits the window into the
 * nearest one, each axis on its own. No state is kept between calls.
 */
#include "core/tray/screen_place.h"

#include <algorithm>
#include <limits>

namespace kelvarin {
namespace {

// Moves a span [start, start + size) inside [low, high) where it fits, else to low.
int32_t KeepSpanInside(int32_t start, int32_t size, int32_t low, int32_t high) {
    // The far edge goes first and the near edge last, so the near edge wins: in [0, 1920) size 300
    // at 1800 moves to 1620, while size 2000 gets -80 and ends at 0.
    if (start + size > high) start = high - size;
    return std::max(start, low);
}

// How far a coordinate lies outside [low, high); 0 inside.
int64_t Outside(int32_t value, int32_t low, int32_t high) {
    if (value < low) return int64_t{low} - value;
    // `high` is already outside, hence the + 1: 1920 against a `high` of 1920 gives 1.
    if (value >= high) return int64_t{value} - high + 1;
    return 0;
}

int64_t SquaredDistance(Point point, const ScreenRect& area) {
    const int64_t dx = Outside(point.x, area.left, area.right);
    const int64_t dy = Outside(point.y, area.top, area.bottom);
    return dx * dx + dy * dy;
}

}  // namespace

Point MoveIntoArea(Point topLeft, int32_t width, int32_t height, const ScreenRect& area) {
    return {KeepSpanInside(topLeft.x, width, area.left, area.right),
            KeepSpanInside(topLeft.y, height, area.top, area.bottom)};
}

Point KeepOnScreens(Point topLeft, int32_t width, int32_t height, const std::vector<ScreenRect>& workAreas) {
    const ScreenRect* nearest = nullptr;
    int64_t nearestDistance = std::numeric_limits<int64_t>::max();
    for (const ScreenRect& area : workAreas) {
        const int64_t distance = SquaredDistance(topLeft, area);
        // Only the corner counts: a window hanging over the area's edge is left alone.
        if (distance == 0) return topLeft;
        // On a tie the earlier area in the list stays.
        if (distance < nearestDistance) {
            nearest = &area;
            nearestDistance = distance;
        }
    }
    return nearest == nullptr ? topLeft : MoveIntoArea(topLeft, width, height, *nearest);
}

}  // namespace kelvarin
