// The remote window's keys against the simulated TV on loopback, through the scripted host: how long a key
// press takes to reach the wire, and how fast Volume Up steps while its key is held (the system repeating it
// every 33 ms), with a TV that answers at once and with one that takes 100 ms; and how many steps still go out
// once the key is let go.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <string>

#include "tests/support/tv_session.h"
#include "tools/tvsim/simulated_tv.h"

namespace kelvarin::bench {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::duration;
using std::chrono::milliseconds;

// When the TV last took a command, as its own thread saw it.
struct WireTimes {
    std::atomic<Clock::rep> last{0};
    tvsim::Options Options() {
        tvsim::Options options;
        options.maxVolume = 100;
        options.onExchange = [this](const tvsim::Exchange& /*e*/) { last = Clock::now().time_since_epoch().count(); };
        return options;
    }
};

// Up arrow: RCKY40, one exchange. Measured from the key's delivery to the TV holding the frame.
void KeyToWire(benchmark::State& state) {
    WireTimes wire;
    testing::TvSession s("TV", wire.Options());
    s.host.recording = false;
    s.Pick(MenuEntryId::VisualRemote);
    double total = 0;
    for (auto _ : state) {
        const Clock::time_point pressed = Clock::now();
        s.Run([](App& app) { app.RemoteKeyPressed({RemoteKey::Up}); });
        const Clock::time_point taken{Clock::duration(wire.last.load())};
        total += duration<double>(taken - pressed).count();
    }
    state.counters["key_to_wire_ms"] = total / static_cast<double>(state.iterations()) * 1e3;
}
BENCHMARK(KeyToWire)->Name("remote/key_to_wire")->Iterations(50)->Unit(benchmark::kMillisecond);

// Volume Up held for two seconds, the system repeating it every 33 ms: steps (VOLM sets) a second, and the
// steps that still went out after the key was let go.
void HeldVolumeUp(benchmark::State& state) {
    const auto answerAfter = milliseconds(state.range(0));
    constexpr auto kHeld = std::chrono::seconds(2);
    constexpr auto kRepeat = milliseconds(33);
    WireTimes wire;
    testing::TvSession s("TV", wire.Options());
    s.host.recording = false;
    s.Pick(MenuEntryId::VisualRemote);
    s.tv.AnswerAfter(answerAfter);
    double steps = 0;
    double afterRelease = 0;
    for (auto _ : state) {
        s.tv.SetVolume(0);
        s.tv.ClearReceived();
        const auto countSets = [&s] {
            int sets = 0;
            for (const std::string& c : s.tv.Received()) sets += c.rfind("VOLM", 0) == 0 && c != "VOLM????" ? 1 : 0;
            return sets;
        };
        const Clock::time_point start = Clock::now();
        for (int repeat = 0; Clock::now() - start < kHeld; ++repeat) {
            s.host.Post([repeat](App& app) { app.RemoteKeyPressed({RemoteKey::Plus, false, repeat > 0}); });
            const Clock::time_point next = start + kRepeat * (repeat + 1);
            s.host.RunUntil([next] { return Clock::now() >= next; }, 1.0);
        }
        const int whileHeld = countSets();
        s.host.RunUntilIdle(30);
        steps += whileHeld / duration<double>(kHeld).count();
        afterRelease += countSets() - whileHeld;
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["steps_per_s"] = steps / n;
    state.counters["steps_after_release"] = afterRelease / n;
}
BENCHMARK(HeldVolumeUp)
    ->Name("remote/held_volume_up")
    ->Arg(0)
    ->Arg(100)
    ->ArgName("tv_answers_after_ms")
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvarin::bench
