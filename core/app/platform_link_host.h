// The link's few needs, met by the host: its deadline is the Exchange timer.
#pragma once

#include <utility>

#include "core/link/link_host.h"
#include "core/platform.h"

namespace kelvarin {

class PlatformLinkHost final : public LinkHost {
public:
    explicit PlatformLinkHost(Platform& host) : host_(host) {}

    void StartDeadline(uint32_t ms) override { host_.StartTimer(TimerId::Exchange, ms); }
    void StopDeadline() override { host_.StopTimer(TimerId::Exchange); }
    void WatchSocket(tcp::SocketHandle socket, Readiness readiness) override { host_.WatchSocket(socket, readiness); }
    void UnwatchSocket(tcp::SocketHandle socket) override { host_.UnwatchSocket(socket); }
    void PostJob(std::function<void()> job) override { host_.PostJob(std::move(job)); }
    LoginStore& TvLoginStore() override { return host_.TvLoginStore(); }

private:
    Platform& host_;
};

}  // namespace kelvarin
