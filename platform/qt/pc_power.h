// The PC's power and session on a Linux desktop: logind on the system bus, and what the desktop tells on the
// session bus.
#pragma once

#include <functional>

#include "core/host/pc_power.h"
#include "platform/qt/desktop_session_watch.h"
#include "platform/qt_power/logind_watch.h"

namespace kelvarin::qt {

class PcPower final : public PcPowerHost {
public:
    explicit PcPower(const std::function<void(PcEvent)>& heard) : logind_(heard), desktop_(heard) {}

    void WatchPc(const PcWatch& watch) override {
        logind_.Watch(watch);
        desktop_.Watch(watch);
    }
    void LetPcGo() override { logind_.LetGo(); }

private:
    LogindWatch logind_;
    DesktopSessionWatch desktop_;
};

}  // namespace kelvarin::qt
