/*
 * Tells Idle once per quiet spell and InputAgain at its end, with the delay until the next look.
 */
#include "platform/win32/idle_watch.h"

namespace kelvarin::win32 {

IdleTracker::Look IdleTracker::At(uint32_t now, uint32_t lastInput) {
    // Unsigned, so right across the wrap: now 5, lastInput 0xFFFFFFFB gives 10.
    const uint32_t quiet = now - lastInput;
    const uint32_t untilIdle = quiet < idleMs_ ? idleMs_ - quiet : kIdleLookMs;
    if (idleSince_) {
        if (lastInput == *idleSince_) return {std::nullopt, kIdleLookMs};
        idleSince_.reset();
        return {PcEvent::InputAgain, untilIdle};
    }
    if (quiet < idleMs_) return {std::nullopt, untilIdle};
    idleSince_ = lastInput;
    return {PcEvent::Idle, kIdleLookMs};
}

}  // namespace kelvarin::win32
