// One exchange through the console host's event loop, and Volume Up (two exchanges) end to end from the tray
// menu through the scripted host, against the simulated TV on loopback. The figures are the exchange's whole wall
// time (the TV answers at once, and the program goes on once the reply's CR has come), and the CPU time of the
// program's own thread.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "bench/thread_cpu.h"
#include "core/app/app.h"
#include "platform/console/console_host.h"
#include "tests/support/memory_login_store.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tv_session.h"
#include "tools/tvsim/simulated_tv.h"

namespace kelvarin::bench {
namespace {

using Clock = std::chrono::steady_clock;

// Wall and CPU time of the steps measured, whatever else an iteration does.
struct Tally {
    double wallSeconds = 0;
    double cpuSeconds = 0;
    template <typename Step>
    void Measure(Step&& step) {
        const auto wall = Clock::now();
        const double cpu = ThreadCpuSeconds();
        step();
        cpuSeconds += ThreadCpuSeconds() - cpu;
        wallSeconds += std::chrono::duration<double>(Clock::now() - wall).count();
    }
    void Report(benchmark::State& state) const {
        const auto n = static_cast<double>(state.iterations());
        state.counters["wall_ms"] = wallSeconds / n * 1e3;
        state.counters["cpu_ms"] = cpuSeconds / n * 1e3;
    }
};

// The console host: the program's own loop when it runs without a display. Mute, one exchange.
void OneExchange(benchmark::State& state) {
    tvsim::SimulatedTv tv;
    const testing::TempFolder folder;
    ConsoleHost host(posix::PosixProcess(folder.Path(), std::make_unique<testing::MemoryLoginStore>()));
    App app(host.Parts(), {});
    app.Start();
    app.AddressEdited("127.0.0.1");
    app.PortEdited(std::to_string(tv.Port()));
    Tally tally;
    for (auto _ : state) {
        const bool muted = tv.State().mute;
        tally.Measure([&] {
            app.TrayEventArrived(MenuEntryChosen{MenuEntryId::Mute, MenuSource::TrayDrawn});
            host.RunEvents(app);
        });
        if (tv.State().mute == muted) {
            state.SkipWithError("Mute did not reach the TV");
            return;
        }
    }
    tally.Report(state);
}
BENCHMARK(OneExchange)->Name("exchange/console_host")->Iterations(25)->Unit(benchmark::kMillisecond);

// From the menu entry to the second reply, through the scripted host's event loop.
void VolumeUp(benchmark::State& state) {
    testing::TvSession s;
    s.host.recording = false;
    Tally tally;
    for (auto _ : state) {
        s.tv.SetVolume(20);
        tally.Measure([&] { s.Run(MenuEntryChosen{MenuEntryId::VolumeUp, MenuSource::TrayDrawn}); });
        if (s.tv.State().volume != 25 || !s.Notices().empty()) {
            state.SkipWithError("Volume Up did not reach the TV");
            return;
        }
    }
    tally.Report(state);
}
BENCHMARK(VolumeUp)->Name("volume_up/scripted_host")->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvarin::bench
