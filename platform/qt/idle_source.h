// One way of hearing the user's idle time: the desktop's (mutter's idle monitor), the Wayland compositor's, or the
// X server's. A source delivers Idle once the user has given no input for the time asked, then InputAgain at the
// next input, from Qt's event loop.
#pragma once

#include <cstdint>
#include <functional>

#include "core/host/pc_power.h"

namespace kelvarin::qt {

struct IdleAsk {
    uint32_t milliseconds = 0;
    std::function<void(PcEvent)> heard;
    // Called, once and from Qt's event loop, by a source that learns only after it started that the desktop has
    // no such way; it hears nothing from then on.
    std::function<void()> absent;
};

class IdleSource {
public:
    virtual ~IdleSource() = default;
};

}  // namespace kelvarin::qt
