// What runs a search: one timer and the sockets it watches, delivered back to TvSearch::TimerFired and
// TvSearch::SocketReady from the runner's event loop, never from inside one of these requests.
#pragma once

#include <cstdint>

#include "core/link/tcp.h"

namespace kelvarin::discovery {

enum class Readiness { Readable, Writable };

class SearchLoop {
public:
    SearchLoop() = default;
    SearchLoop(const SearchLoop&) = delete;
    SearchLoop& operator=(const SearchLoop&) = delete;
    virtual ~SearchLoop() = default;

    // The one timer: TimerFired once, `ms` from now. Setting it again replaces the earlier one.
    virtual void WakeAfter(uint32_t ms) = 0;
    virtual void StopWaking() = 0;
    // SocketReady(socket) whenever the socket is ready that way, until unwatched; Writable also when a
    // connect under way failed (Windows reports that apart). A socket is watched one way at a time; watching
    // it again changes the way.
    virtual void Watch(tcp::SocketHandle socket, Readiness readiness) = 0;
    virtual void Unwatch(tcp::SocketHandle socket) = 0;
    // Seconds with fractions, steadily increasing.
    virtual double Now() = 0;
};

}  // namespace kelvarin::discovery
