// The host's event loop as the core uses it: one-shot timers, a clock, and the TV link's sockets watched.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/host/socket_handle.h"

namespace kelvarin {

// The core's one-shot timers. Starting one that runs starts it anew.
enum class TimerId : uint8_t {
    ReopenMenu,     // the menu opens again after a step chosen from a left-click menu
    Exchange,       // the TV link's current deadline
    NoticePass,     // the notice wait's pass
    ChannelDigits,  // the end of a channel number typed in the remote window
    WakeWait,       // the next look for a TV waking up
};
inline constexpr std::size_t kTimerCount = 5;

class Loop {
public:
    virtual ~Loop() = default;

    // --- time ---
    // Delivers App::TimerFired(id) once, `ms` from now.
    virtual void StartTimer(TimerId id, uint32_t ms) = 0;
    virtual void StopTimer(TimerId id) = 0;
    // Seconds with fractions, steadily increasing.
    virtual double Clock() = 0;

    // --- sockets of the TV link ---
    // Delivers App::SocketReady(socket) whenever bytes wait on it or the TV has closed it, until unwatched.
    virtual void WatchSocket(tcp::SocketHandle socket) = 0;
    virtual void UnwatchSocket(tcp::SocketHandle socket) = 0;
};

}  // namespace kelvarin
