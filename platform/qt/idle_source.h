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
    // Called at most once, even from the source's constructor, by a source that finds that the desktop has no
    // such way; it hears nothing from then on. Whoever asks takes it up later, from Qt's event loop.
    std::function<void()> absent;
};

class IdleSource {
public:
    virtual ~IdleSource() = default;
};

}  // namespace kelvarin::qt
