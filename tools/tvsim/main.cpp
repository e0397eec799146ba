// kelvarin-tvsim: the simulated TV as a program, for demos and tries by hand. Prints the port it listens on,
// then one line per command, and stops on SIGINT or SIGTERM; SIGUSR1 takes it off the network for a while.
#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/tvsim/announce_options.h"
#include "tools/tvsim/command_line.h"
#include "tools/tvsim/exchange_log.h"
#include "tools/tvsim/simulated_tv.h"

namespace {

using kelvarin::tvsim::kUsage;
using kelvarin::tvsim::ParseCommandLine;
using kelvarin::tvsim::ProgramOptions;

// The port line comes first even when a client is quicker than the print.
std::mutex outputMutex;

void PrintLine(const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--help" || std::string_view(argv[i]) == "-h") {
            std::fputs(kUsage, stdout);
            std::fputs(kelvarin::tvsim::kAnnounceUsage, stdout);
            return 0;
        }
    }
    kelvarin::tvsim::AnnounceRequest announce;
    std::optional<std::vector<char*>> tvArguments = kelvarin::tvsim::TakeAnnounceOptions(argc, argv, announce);
    if (!tvArguments) return 2;
    std::optional<ProgramOptions> program =
        ParseCommandLine(static_cast<int>(tvArguments->size()), tvArguments->data());
    if (!program) return 2;
    kelvarin::tvsim::Options& options = program->tv;
    options.onExchange = [](const kelvarin::tvsim::Exchange& exchange) {
        const std::lock_guard lock(outputMutex);
        PrintLine(kelvarin::tvsim::FormatExchange(exchange));
    };
    options.onEvent = [](const std::string& event, const kelvarin::tvsim::TvState& state) {
        const std::lock_guard lock(outputMutex);
        PrintLine(kelvarin::tvsim::FormatEvent(event, state));
    };
    // The name only: a password is never printed.
    options.onLogin = [](const std::string& name, bool accepted) {
        const std::lock_guard lock(outputMutex);
        PrintLine("login " + kelvarin::tvsim::Quoted(name) +
                  (accepted ? " accepted" : " refused: wrong name or password"));
    };

    // Blocked before the TV's threads start, so that they inherit the mask and only sigwait below sees them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    try {
        std::unique_lock starting(outputMutex);
        kelvarin::tvsim::SimulatedTv tv(options);
        PrintLine("kelvarin-tvsim listening on " + options.bindAddress + ":" + std::to_string(tv.Port()));
        if (options.wakeOnLan) {
            PrintLine("kelvarin-tvsim wakes on a magic packet for " +
                      kelvarin::tvsim::FormatMac(options.wakeOnLan->mac) + " on " + options.bindAddress + ":" +
                      std::to_string(tv.WakeOnLanPort()) + " (UDP)");
        }
        std::optional<kelvarin::tvsim::Announcement> announcement;
        if (announce.on) {
            announce.options.device.friendlyName = options.model.name;
            announce.options.device.modelName = options.model.model;
            announcement.emplace(options.bindAddress, announce.options);
            PrintLine("kelvarin-tvsim announcing " + announcement->Description().Url() + " to searches on " +
                      announce.options.ssdp.group + ":" + std::to_string(announce.options.ssdp.port));
        }
        starting.unlock();
        for (;;) {
            int received = 0;
            sigwait(&signals, &received);
            if (received != SIGUSR1) break;
            if (program->offNetwork.count() > 0) tv.LeaveNetwork(program->offNetwork);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kelvarin-tvsim: %s\n", error.what());
        return 1;
    }
    return 0;
}
