// What the link asks of the program around it: the deadline of its current step, its socket watched, a job
// handed back to the loop's thread, and the TV's login. Nothing more, so that the link knows nothing of the
// tray, the windows or the commands.
#pragma once

#include <cstdint>
#include <functional>

#include "core/host/login_store.h"
#include "core/host/readiness.h"
#include "core/host/socket_handle.h"

namespace kelvarin {

class LinkHost {
public:
    LinkHost() = default;
    LinkHost(const LinkHost&) = delete;
    LinkHost& operator=(const LinkHost&) = delete;

    // Delivers TvLink::DeadlineReached once, `ms` from now; starting it again starts it anew.
    virtual void StartDeadline(uint32_t ms) = 0;
    virtual void StopDeadline() = 0;
    // Delivers TvLink::SocketReady(socket) whenever it is ready that way, until unwatched.
    virtual void WatchSocket(tcp::SocketHandle socket, Readiness readiness) = 0;
    virtual void UnwatchSocket(tcp::SocketHandle socket) = 0;
    // May be called from any thread: `job` runs on the loop's thread, from the loop.
    virtual void PostJob(std::function<void()> job) = 0;
    virtual LoginStore& TvLoginStore() = 0;

protected:
    ~LinkHost() = default;
};

}  // namespace kelvarin
