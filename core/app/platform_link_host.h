// The link's few needs, met by the host: its deadline is the Exchange timer.
#pragma once

#include "core/link/link_host.h"
#include "core/platform.h"

namespace kelvarin {

class PlatformLinkHost final : public LinkHost {
public:
    explicit PlatformLinkHost(Platform& host) : host_(host) {}

    void StartDeadline(uint32_t ms) override { host_.StartTimer(TimerId::Exchange, ms); }
    void StopDeadline() override { host_.StopTimer(TimerId::Exchange); }
    void WatchSocket(tcp::SocketHandle socket) override { host_.WatchSocket(socket); }
    void UnwatchSocket(tcp::SocketHandle socket) override { host_.UnwatchSocket(socket); }
    LoginStore& TvLoginStore() override { return host_.TvLoginStore(); }

private:
    Platform& host_;
};

}  // namespace kelvarin
