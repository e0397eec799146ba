// The screen and the pointer, in screen pixels.
#pragma once

#include <optional>
#include <vector>

#include "core/host/geometry.h"

namespace kelvarin {

class Screen {
public:
    virtual ~Screen() = default;

    // Screen pixels per pixel of the window layout (which is drawn for 96 dots per inch).
    virtual double LayoutScale() = 0;
    // The part of the screen a dialog may use.
    virtual ScreenRect ScreenWorkArea() = 0;
    // Every screen's work area; none where the desktop does not tell.
    virtual std::vector<ScreenRect> ScreenWorkAreas() = 0;
    // Where the pointer is; none where the desktop does not tell.
    virtual std::optional<Point> PointerPosition() = 0;
};

}  // namespace kelvarin
