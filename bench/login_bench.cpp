// What the TV's login costs a command: one exchange (Mute) with a login stored against a simulated TV that
// asks for it, beside the same exchange with none on either side, both through the scripted host; and the
// question put to the login file before every command when none is stored.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/thread_cpu.h"
#include "platform/posix/login_file_store.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tv_session.h"

namespace kelvarin::bench {
namespace {

using Clock = std::chrono::steady_clock;

void Exchange(benchmark::State& state, bool withLogin) {
    tvsim::Options options;
    if (withLogin) options.login = tvsim::LoginSetting{.name = "admin", .password = "s3cret"};
    testing::TvSession s("TV", options);
    if (withLogin) s.host.loginStore.stored = TvLogin{"admin", "s3cret"};
    s.host.recording = false;
    double wall = 0;
    double cpu = 0;
    for (auto _ : state) {
        const bool muted = s.tv.State().mute;
        const auto startWall = Clock::now();
        const double startCpu = ThreadCpuSeconds();
        s.Run(MenuEntryChosen{MenuEntryId::Mute, MenuSource::TrayDrawn});
        cpu += ThreadCpuSeconds() - startCpu;
        wall += std::chrono::duration<double>(Clock::now() - startWall).count();
        if (s.tv.State().mute == muted || !s.Notices().empty()) {
            state.SkipWithError("Mute did not reach the TV");
            return;
        }
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["wall_ms"] = wall / n * 1e3;
    state.counters["cpu_ms"] = cpu / n * 1e3;
}

void WithoutLogin(benchmark::State& state) { Exchange(state, false); }
void WithLogin(benchmark::State& state) { Exchange(state, true); }
BENCHMARK(WithoutLogin)->Name("login/none/scripted_host")->Iterations(25)->Unit(benchmark::kMillisecond);
BENCHMARK(WithLogin)->Name("login/stored/scripted_host")->Iterations(25)->Unit(benchmark::kMillisecond);

// The store is asked before every command: with no file there, that must cost next to nothing.
void LoadWithNoneStored(benchmark::State& state) {
    const testing::TempFolder folder;
    posix::LoginFileStore store(folder.File("kelvarin/tv-login"));
    for (auto _ : state) benchmark::DoNotOptimize(store.Load());
}
BENCHMARK(LoadWithNoneStored)->Name("login/file_store_load_none")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kelvarin::bench
