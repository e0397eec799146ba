// The program without a display: one command from the command line, reports on stderr.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/app/command_line.h"
#include "platform/console/no_desktop_platform.h"
#include "platform/posix/event_loop.h"
#include "platform/posix/host_parts.h"
#include "platform/posix/neighbour_table.h"
#include "platform/posix/posix_process.h"

namespace kelvarin {

// Shows a message as a box where a desktop is there to show it; false when it cannot, and the message goes
// to stderr instead.
using ShowBox = std::function<bool(const std::string& text, const std::string& title, BoxIcon icon)>;
// Searches the network for the one TV a request names, waiting until the search has ended; what it found.
using FindTv = std::function<std::vector<TvListing>(const TvSearchRequest& request)>;

class ConsoleHost final : public NoDesktopPlatform, public EventLoop, public Process, public PcPowerHost {
public:
    explicit ConsoleHost(posix::PosixProcess process, ShowBox showBox = {}, FindTv findTv = {});

    // What the core is given of this host.
    [[nodiscard]] Platform Parts() { return posix::HostParts(*this, process_, neighbours_, *this); }

    // Delivers the timers' ticks, the ready sockets and a search's end to `app` until nothing is left to
    // wait for.
    void RunEvents(App& app);

    // Only a search for one TV is made, in the loop; a search for every TV, which could only fill a window
    // that is not there, ends at once with nothing.
    void StartTvSearch(const TvSearchRequest& request) override { search_ = request; }

    void MessageBox(const std::string& text, const std::string& title, BoxIcon icon) override;
    // The login comes from stdin: see terminal_login.h.
    LoginAnswer LoginDialog(TvLogin& login) override;
    // The tray asked for ("/TRAY" behind a command) cannot be had without a desktop: the program ends there.
    bool AddTrayIcon(const std::string& tooltip, const std::vector<MenuLine>& menu) override;

    void StartTimer(TimerId id, uint32_t ms) override { loop_.StartTimer(id, ms); }
    void StopTimer(TimerId id) override { loop_.StopTimer(id); }
    // The loop's clock, which its timers run on.
    double Clock() override { return loop_.Clock(); }
    void WatchSocket(tcp::SocketHandle socket, Readiness readiness) override { loop_.WatchSocket(socket, readiness); }
    void UnwatchSocket(tcp::SocketHandle socket) override { loop_.UnwatchSocket(socket); }
    void PostJob(Job job) override { loop_.PostJob(std::move(job)); }

    std::string ProgramFolder() override { return process_.ProgramFolder(); }
    bool SetWorkingDirectory(const std::string& folder) override { return process_.SetWorkingDirectory(folder); }
    [[noreturn]] void EndProgram(int exitStatus) override;

    // A command from the command line follows nothing of the PC; "/FOLLOWPC" runs kelvarin-follow.so instead.
    void WatchPc(const PcWatch& /*watch*/) override {}
    void LetPcGo() override {}

private:
    posix::PosixProcess process_;
    posix::SystemNeighbourTable neighbours_;
    ShowBox showBox_;
    FindTv findTv_;
    posix::EventLoop loop_;
    std::optional<TvSearchRequest> search_;
};

// One line for stderr: "title: text", line breaks folded into spaces.
std::string ConsoleReportLine(const std::string& text, const std::string& title);
// A message as a host without a display shows it: its report line on stderr, at once.
void ReportOnStderr(const std::string& text, const std::string& title);

// Exit status when the tray was asked for but there is no desktop to show it on.
inline constexpr int kExitNoDesktop = 2;
inline constexpr const char* kNoDesktopMessage =
    "Kelvarin: the tray icon needs a desktop, and no display was found. To send one command to the TV, run: "
    "kelvarin /CMD=POWR0";

// Runs the program without the desktop host and returns its exit status; its messages go to `showBox`
// first, when given; `findTv` finds the TV again when its address changed.
int RunConsole(const CommandLineRequest& request, ShowBox showBox = {}, FindTv findTv = {});

}  // namespace kelvarin
