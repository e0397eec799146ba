// The link's few needs, met by the host: its deadline is the Exchange timer.
#pragma once

#include <utility>

#include "core/host/login_store_access.h"
#include "core/host/loop.h"
#include "core/link/link_host.h"

namespace kelvarin {

// Passes each call of the link straight on to the event loop or to the login access, and keeps no
// state but the two references, so both objects must outlive it. Starting and stopping the
// deadline name the same timer id, so a stop ends the timer that the start set going.
class PlatformLinkHost final : public LinkHost {
public:
    PlatformLinkHost(EventLoop& loop, LoginStoreAccess& logins) : loop_(loop), logins_(logins) {}

    void StartDeadline(uint32_t ms) override { loop_.StartTimer(TimerId::Exchange, ms); }
    void StopDeadline() override { loop_.StopTimer(TimerId::Exchange); }
    void WatchSocket(tcp::SocketHandle socket, Readiness readiness) override { loop_.WatchSocket(socket, readiness); }
    void UnwatchSocket(tcp::SocketHandle socket) override { loop_.UnwatchSocket(socket); }
    void PostJob(std::function<void()> job) override { loop_.PostJob(std::move(job)); }
    LoginStore& TvLoginStore() override { return logins_.TvLoginStore(); }

private:
    EventLoop& loop_;
    LoginStoreAccess& logins_;
};

}  // namespace kelvarin
