// The core's one seam to the host's event loop: one-shot timers, sockets watched for reading or for a
// connect's end, jobs handed over from other threads, and a steady clock. What comes due is delivered from
// the loop (a timer's tick and a ready socket to whom the host delivers them, a job by running it), never
// from inside one of these requests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "core/host/readiness.h"
#include "core/host/socket_handle.h"

namespace kelvarin {

// The core's one-shot timers. Starting one that runs starts it anew.
enum class TimerId : uint8_t {
    ReopenMenu,     // the menu opens again after a step chosen from a left-click menu
    Exchange,       // the TV link's current deadline
    NoticePass,     // the notice wait's pass
    ChannelDigits,  // the end of a channel number typed in the remote window
    WakeWait,       // the next look for a TV waking up
    Search,         // the TV search's next step, on the loop of the search's own runner
    PcHold,         // the bound on holding the PC's sleep or shutdown for the TV's answer
    PcFollow,       // the next try to reach the TV after the PC woke
};
inline constexpr std::size_t kTimerCount = 8;

class EventLoop {
public:
    using Job = std::function<void()>;
    // Where a host's loop hands what came due, for those who take it as calls.
    struct Deliveries {
        std::function<void(TimerId id)> timerFired;
        std::function<void(tcp::SocketHandle socket)> socketReady;
    };

    EventLoop() = default;
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    // Delivers the timer's tick once, `ms` from now.
    virtual void StartTimer(TimerId id, uint32_t ms) = 0;
    virtual void StopTimer(TimerId id) = 0;
    // Seconds with fractions, steadily increasing.
    virtual double Clock() = 0;
    // Delivers the socket's readiness whenever it is ready that way, until unwatched. A socket is watched
    // one way at a time; watching it again changes the way.
    virtual void WatchSocket(tcp::SocketHandle socket, Readiness readiness) = 0;
    virtual void UnwatchSocket(tcp::SocketHandle socket) = 0;
    // May be called from any thread: `job` runs on the loop's thread, from the loop, after the jobs posted
    // before it.
    virtual void PostJob(Job job) = 0;

protected:
    ~EventLoop() = default;
};

}  // namespace kelvarin
