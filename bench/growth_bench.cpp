// Cost growth: 1, 100, 1,000 and 10,000 exchanges in a row. At 0.2 s each the last would take
// 33 minutes, so these runs use ReplyReadyHost, a benchmark-only host whose reply window ends as soon
// as the reply is in: what is left is everything that can grow with the count (sockets, handles,
// memory, the exchange's own work). The TV runs as a process of its own, so that its memory and
// descriptors are not counted with ours. Each count runs three times; the table takes the
// median time and the largest growth.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/thread_cpu.h"
#include "core/app/frmMain.h"
#include "tests/soak/process_resources.h"
#include "tests/soak/reply_ready_host.h"
#include "tests/soak/tv_process.h"

namespace kelvarin::bench {
namespace {

void ExchangesInARow(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    testing::TvProcess tv(KELVARIN_TVSIM_PROGRAM);
    testing::ReplyReadyHost host;
    frmMain form(host);
    host.form = &form;
    form.txtTVAddr_Change("127.0.0.1");
    form.txtTVPort_Change(std::to_string(tv.Port()));
    // One exchange first, so that one-time costs (the resolver's set-up) do not count as growth.
    form.SendTVCommand("VOLM????");
    const std::size_t descriptors = testing::OpenDescriptorCount();
    const std::size_t residentKiB = testing::ResidentKiB();
    double wallSeconds = 0;
    double cpuSeconds = 0;
    int failures = 0;
    for (auto _ : state) {
        const auto wall = std::chrono::steady_clock::now();
        const double cpu = ThreadCpuSeconds();
        for (int i = 0; i < count; ++i) {
            if (form.SendTVCommand("VOLM????") != "20\r") ++failures;
        }
        cpuSeconds += ThreadCpuSeconds() - cpu;
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
    }
    if (failures > 0) state.SkipWithError((std::to_string(failures) + " exchanges failed").c_str());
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

}  // namespace
}  // namespace kelvarin::bench
