// Keeping a window where the user can reach it, in screen pixels. A screen's work area is the part of it that
// windows may use: its panels and taskbars left out.
#pragma once

#include <cstdint>
#include <vector>

#include "core/host/geometry.h"

namespace kelvarin {

// The top-left at which a window of this size lies inside the area; a window larger than the area keeps its
// top and left edges on it.
Point MoveIntoArea(Point topLeft, int32_t width, int32_t height, const ScreenRect& area);

// A window's top-left as it stands when it lies on one of the work areas; else the window moved into the
// nearest of them, so that a place on a monitor that is gone comes back. No work areas: the place stands.
Point KeepOnScreens(Point topLeft, int32_t width, int32_t height, const std::vector<ScreenRect>& workAreas);

}  // namespace kelvarin
