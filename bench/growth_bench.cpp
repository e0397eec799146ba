// Cost growth: 1, 100, 1,000 and 10,000 exchanges in a row, and 100, 1,000 and 5,000 menu picks as fast as a
// script makes them. At 0.2 s each the exchanges would take 33 minutes, so the scripted host ends each reply
// window as soon as the reply is in: what is left is everything that can grow with the count (sockets,
// memory, the stack, the exchange's own work). The TV runs as a process of its own, so that its memory and
// descriptors are not counted with ours. Each count runs three times; the table takes the median time and
// the largest growth.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/thread_cpu.h"
#include "tests/soak/process_resources.h"
#include "tests/soak/tv_process.h"
#include "tests/support/session.h"

namespace kelvarin::bench {
namespace {

// The program in the tray, talking to a TV process, its reply windows ending at the reply.
struct QuickSession : testing::Session {
    testing::TvProcess tv{KELVARIN_TVSIM_PROGRAM};
    QuickSession() {
        host.recording = false;
        host.replyReady = testing::ScriptedHost::ReplyReady{.tvPort = tv.Port()};
        StartInTray("127.0.0.1", tv.Port());
        // One exchange first, so that one-time costs (the resolver's set-up) do not count as growth.
        Run(MenuEntryChosen{MenuEntryId::Mute, MenuSource::TrayDrawn});
    }
};

// Mute from the tray's own menu, each an exchange of its own.
void ExchangesInARow(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    QuickSession s;
    const std::size_t descriptors = testing::OpenDescriptorCount();
    const std::size_t residentKiB = testing::ResidentKiB();
    double wallSeconds = 0;
    double cpuSeconds = 0;
    for (auto _ : state) {
        const auto wall = std::chrono::steady_clock::now();
        const double cpu = ThreadCpuSeconds();
        for (int i = 0; i < count; ++i) s.Run(MenuEntryChosen{MenuEntryId::Mute, MenuSource::TrayDrawn});
        cpuSeconds += ThreadCpuSeconds() - cpu;
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
    }
    if (!s.host.Reports().empty()) {
        state.SkipWithError((std::to_string(s.host.Reports().size()) + " exchanges failed").c_str());
    }
    const double exchanges = static_cast<double>(count) * static_cast<double>(state.iterations());
    state.counters["ms_per_exchange"] = wallSeconds / exchanges * 1e3;
    state.counters["cpu_ms_per_exchange"] = cpuSeconds / exchanges * 1e3;
    state.counters["rss_growth_kib"] = static_cast<double>(testing::ResidentKiB()) - static_cast<double>(residentKiB);
    state.counters["fd_growth"] =
        static_cast<double>(testing::OpenDescriptorCount()) - static_cast<double>(descriptors);
}
BENCHMARK(ExchangesInARow)
    ->Name("growth/reply_ready_host")
    ->Arg(1)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(1)
    ->Repetitions(3)
    ->DisplayAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// Right click, Channel Up, right click, Channel Down...: each pick made while the one before is still in
// flight, so that it waits its turn. The deepest the stack went inside the host's requests during the first
// and the last hundred picks, and the memory the picks left behind.
void MenuPicks(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    QuickSession s;
    const std::size_t residentKiB = testing::ResidentKiB();
    std::size_t firstStack = 0;
    std::size_t lastStack = 0;
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) {
            if (i == 100) firstStack = s.host.DeepestStack();
            if (i == 0 || i == count - 100) s.host.ResetDeepestStack();
            s.host.menuChoices.push_back(i % 2 == 0 ? MenuEntryId::ChannelUp : MenuEntryId::ChannelDown);
            s.host.Post(MenuRequested{MouseButton::Right, {700, 1060}});
            s.host.RunOnce(1.0);             // the menu opens
            s.host.RunOnce(1.0);             // the choice: it waits for the command before it
            if (i > 0) s.host.RunOnce(1.0);  // that command ends, the one chosen starts
        }
        s.host.RunUntilIdle();
        lastStack = s.host.DeepestStack();
    }
    if (!s.host.Reports().empty()) state.SkipWithError("a pick failed");
    state.counters["stack_first_100_bytes"] = static_cast<double>(firstStack);
    state.counters["stack_last_100_bytes"] = static_cast<double>(lastStack);
    state.counters["rss_growth_kib"] = static_cast<double>(testing::ResidentKiB()) - static_cast<double>(residentKiB);
}
BENCHMARK(MenuPicks)
    ->Name("growth/menu_picks")
    ->Arg(200)
    ->Arg(1000)
    ->Arg(5000)
    ->Iterations(1)
    ->Repetitions(3)
    ->DisplayAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvarin::bench
