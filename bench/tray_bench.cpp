// The program in the XEmbed tray of a real X desktop (KELVARIN_BENCH_DISPLAY: bench/run's Xvfb with icewm), side
// by side with the same job written the plain Qt way (kelvarin-minimal-tray), against the simulated TV in this
// process. In interleaved rounds, the order swapped every round, each program is started and timed from its
// start to its icon drawn in the tray; from a left press and a right click on the icon to the menu drawn; from
// Channel Up chosen (its access key) to the command's bytes at the TV; from Volume Up chosen in a left-press
// menu to that menu drawn again (a read and a set of the volume, then the pause before the menu re-opens); and
// from "Settings..." chosen to the settings window mapped. Then each once: its resident memory after the start
// and after a run of commands chosen from the menu, and its CPU time and wake-ups idling in the tray. Apart from
// those, the program alone with a TV that does not answer its connect: a left press to the menu drawn while a
// command waits for that connect, against the same at rest.
//
// Input goes in through XTEST; mapped and drawn are the X server's events (DAMAGE reports each drawing, and a
// menu counts as drawn at its first drawing over the whole of it, the icon at the tray's last drawing before a
// quiet spell), all on this process's monotonic clock.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench/median.h"
#include "bench/tray_actions.h"
#include "bench/tray_contender.h"
#include "bench/tray_stage.h"
#include "core/settings/settings_file.h"
#include "tests/support/session.h"
#include "tools/tvsim/simulated_tv.h"

namespace kelvarin::bench {
namespace {

// Odd, so that the median is one of the runs.
constexpr int kRounds = 21;

int FromEnvironment(const char* name, int otherwise) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0' ? std::atoi(value) : otherwise;
}

void SideBySide(benchmark::State& state) {
    TrayStage stage;
    if (!stage.Open(state)) return;
    Heard heard;
    tvsim::Options options;
    options.volume = kTvVolume;
    options.onExchange = [&heard](const tvsim::Exchange& exchange) { heard.Record(exchange.command); };
    tvsim::SimulatedTv tv(options);

    const std::string settings = testing::SettingsText("127.0.0.1", std::to_string(tv.Port()), "TV");
    Contender kelvarin{"kelvarin", {stage.program}, stage.environment};
    Contender minimal{"kelvarin-minimal-tray", {KELVARIN_MINIMAL_TRAY, std::to_string(tv.Port())}, stage.environment};

    TrayBench bench(*stage.x, tv, heard);
    const int commands = FromEnvironment("KELVARIN_BENCH_TRAY_COMMANDS", 2000);
    const int idleSeconds = FromEnvironment("KELVARIN_BENCH_IDLE_SECONDS", 10);
    bool ok = true;
    for (auto _ : state) {
        for (int round = 0; round < kRounds && ok; ++round) {
            Contender& first = round % 2 == 0 ? kelvarin : minimal;
            Contender& second = round % 2 == 0 ? minimal : kelvarin;
            for (Contender* c : {&first, &second}) {
                // Apply in the settings window saves the settings: each round starts from the same file.
                stage.folder.Write(kSettingsFileName, settings);
                ok = ok && bench.Round(*c);
            }
        }
        for (Contender* c : {&kelvarin, &minimal}) {
            stage.folder.Write(kSettingsFileName, settings);
            ok = ok && bench.Once(*c, commands, idleSeconds);
        }
    }
    kelvarin.Stop();
    minimal.Stop();
    if (!ok) {
        state.SkipWithError(bench.Failure().c_str());
        return;
    }
    for (const Contender* c : {&kelvarin, &minimal}) {
        const std::string prefix = c == &kelvarin ? "kelvarin_" : "minimal_";
        for (const auto& [figure, values] : c->runs) state.counters[prefix + figure] = Median(values);
        for (const auto& [figure, value] : c->once) state.counters[prefix + figure] = value;
    }
    state.counters["rounds"] = kRounds;
    state.counters["commands"] = commands;
    state.counters["idle_seconds"] = idleSeconds;
}
BENCHMARK(SideBySide)->Name("tray/side_by_side_xembed")->Iterations(1)->Unit(benchmark::kMillisecond);

// The TV's address on a network namespace of the program's own, where nobody answers it: a veth pair whose far
// end has no address, and a permanent neighbour entry that sends the SYNs there, so its kernel drops them.
constexpr const char* kSilentTv = "192.168.77.66";
constexpr const char* kSilentNetwork =
    "ip link set lo up && ip link add kv0 type veth peer name kv1 address 02:00:00:00:00:02 && "
    "ip addr add 192.168.77.1/24 dev kv0 && ip link set kv0 up && ip link set kv1 up && "
    "ip neigh replace 192.168.77.66 lladdr 02:00:00:00:00:02 dev kv0 nud permanent && exec \"$0\"";

// The program in the XEmbed tray, its TV silent: a left press to the menu drawn while a command waits for the
// connect, against the same at rest (medians of 21 presses each; the program runs in a network namespace of
// its own, root needed).
void MenuWhileConnectPending(benchmark::State& state) {
    TrayStage stage;
    if (!stage.Open(state, true)) return;
    stage.folder.Write(kSettingsFileName, testing::SettingsText(kSilentTv, "10002", "TV"));
    Heard heard;
    tvsim::SimulatedTv tv;
    Contender kelvarin{
        "kelvarin", {"/usr/bin/unshare", "-n", "/bin/sh", "-c", kSilentNetwork, stage.program}, stage.environment};
    TrayBench bench(*stage.x, tv, heard);
    bool ok = true;
    for (auto _ : state) ok = bench.MenuWhileConnecting(kelvarin, kRounds);
    kelvarin.Stop();
    if (!ok) {
        state.SkipWithError(bench.Failure().c_str());
        return;
    }
    for (const auto& [figure, values] : kelvarin.runs) state.counters[figure] = Median(values);
    state.counters["rounds"] = kRounds;
}
BENCHMARK(MenuWhileConnectPending)
    ->Name("tray/menu_while_connect_pending")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvarin::bench
