// The host of `kelvarin /FOLLOWPC`: no window, no tray, nobody to answer; Qt's event loop, logind's watch on
// the system bus, messages on stderr as the console host writes them, and SIGTERM or SIGINT as the window
// closed.
#pragma once

#include <functional>
#include <string>

#include "platform/console/no_desktop_platform.h"
#include "platform/posix/host_parts.h"
#include "platform/posix/neighbour_table.h"
#include "platform/posix/posix_process.h"
#include "platform/qt_follow/stop_signals.h"
#include "platform/qt_loop/qt_event_loop.h"
#include "platform/qt_power/logind_watch.h"

namespace kelvarin {
class App;
}

namespace kelvarin::qt {

class FollowHost final : public NoDesktopPlatform, public EventLoop, public Process, public PcPowerHost {
public:
    // Needs a QCoreApplication, and the stop signals blocked (StopSignals::Block).
    explicit FollowHost(posix::PosixProcess process);

    [[nodiscard]] Platform Parts() { return posix::HostParts(*this, process_, neighbours_, *this); }

    // What the loop, logind and the stop signals bring goes to `app` from now on; then its start.
    void Start(App& app);

    void MessageBox(const std::string& text, const std::string& title, BoxIcon icon) override;
    // Finding the TV again is the desktop's and the one command's: here a search ends at once with nothing.
    void StartTvSearch(const TvSearchRequest& request) override;

    void StartTimer(TimerId id, uint32_t ms) override { loop_.StartTimer(id, ms); }
    void StopTimer(TimerId id) override { loop_.StopTimer(id); }
    double Clock() override { return loop_.Clock(); }
    void WatchSocket(tcp::SocketHandle socket, Readiness readiness) override { loop_.WatchSocket(socket, readiness); }
    void UnwatchSocket(tcp::SocketHandle socket) override { loop_.UnwatchSocket(socket); }
    void PostJob(Job job) override;

    std::string ProgramFolder() override { return process_.ProgramFolder(); }
    bool SetWorkingDirectory(const std::string& folder) override { return process_.SetWorkingDirectory(folder); }
    [[noreturn]] void EndProgram(int exitStatus) override;

    void WatchPc(const PcWatch& watch) override { logind_.Watch(watch); }
    void LetPcGo() override { logind_.LetGo(); }

private:
    void Deliver(const std::function<void(App&)>& entry) noexcept;
    // From a later turn of the loop.
    void Post(std::function<void(App&)> entry);

    posix::PosixProcess process_;
    posix::SystemNeighbourTable neighbours_;
    QtEventLoop loop_;
    LogindWatch logind_;
    StopSignals stop_;
    App* app_ = nullptr;
    bool ending_ = false;
};

}  // namespace kelvarin::qt
