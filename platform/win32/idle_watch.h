// "No input for N minutes" from GetLastInputInfo, looked at on a timer only while that is asked: the next look
// comes when the minutes would be up without input, and every second while the PC is idle, so that the first
// input is soon seen.
#pragma once

#include <cstdint>
#include <optional>

#include "core/host/pc_power.h"

namespace kelvarin::win32 {

inline constexpr uint32_t kIdleLookMs = 1000;  // while idle

class IdleTracker {
public:
    explicit IdleTracker(uint32_t minutes) : idleMs_(minutes * 60000U) {}

    struct Look {
        std::optional<PcEvent> event;
        uint32_t nextLookMs;
    };
    // `now` and `lastInput` as GetTickCount and GetLastInputInfo give them, which wrap after 49 days.
    Look At(uint32_t now, uint32_t lastInput);

private:
    uint32_t idleMs_;
    std::optional<uint32_t> idleSince_;  // the last input before Idle
};

}  // namespace kelvarin::win32
