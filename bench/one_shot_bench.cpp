// The one-shot `kelvarin /CMD=POWR0` as a whole process, copied into a folder of its own with its
// settings pointing at the simulated TV: wall time beyond the 0.2 s reply window, CPU time and peak
// resident memory of that process. Two ways: the program as built without a display (the console
// host; the Qt host is a module that is not loaded then), and the same program on a desktop (the Qt
// host; needs KELVARIN_BENCH_DISPLAY, which bench/run sets to an Xvfb of its own).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "core/app/frmMain.h"
#include "tests/support/session.h"
#include "tests/support/temp_folder.h"
#include "tools/tvsim/simulated_tv.h"

extern char** environ;

namespace kelvarin::bench {
namespace {

struct Measured {
    long long wallNs = 0;
    long long cpuNs = 0;
    long peakKiB = 0;
    int status = -1;
};

// This process's environment without a display, plus `display` when it is not empty.
std::vector<std::string> Environment(const std::string& display) {
    std::vector<std::string> entries;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        if (entry.rfind("DISPLAY=", 0) != 0 && entry.rfind("WAYLAND_DISPLAY=", 0) != 0) entries.push_back(entry);
    }
    if (!display.empty()) entries.push_back("DISPLAY=" + display);
    return entries;
}

std::vector<char*> Pointers(std::vector<std::string>& words) {
    std::vector<char*> pointers;
    for (std::string& word : words) pointers.push_back(word.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Runs the program under the measuring helper and reads back what it printed.
bool MeasureRun(std::vector<std::string> command, const std::string& display, Measured& measured) {
    int out[2];
    if (pipe(out) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> environment = Environment(display);
    const std::vector<char*> argv = Pointers(command);
    const std::vector<char*> envp = Pointers(environment);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n = 0; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    if (spawned != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    std::istringstream in(text);
    return static_cast<bool>(in >> measured.wallNs >> measured.cpuNs >> measured.peakKiB >> measured.status);
}

void OneShot(benchmark::State& state, const std::string& built, const std::string& display) {
    tvsim::SimulatedTv tv;
    testing::TempFolder folder;
    const std::string program = folder.File("kelvarin");
    std::filesystem::copy_file(built, program);
    // The desktop part travels with the program where it was built.
    const std::filesystem::path module = std::filesystem::path(built).parent_path() / "kelvarin-qt.so";
    if (std::filesystem::exists(module)) std::filesystem::copy_file(module, folder.File("kelvarin-qt.so"));
    folder.Write(kSettingsFileName, testing::SettingsText("127.0.0.1", std::to_string(tv.Port()), "TV"));
    // What the measuring itself costs: the helper's own pages are the floor of every peak.
    Measured floor;
    if (!MeasureRun({KELVARIN_SPAWN_MEASURE, "/bin/true"}, "", floor)) {
        state.SkipWithError("the measuring helper did not run");
        return;
    }
    double overheadMs = 0;
    double cpuMs = 0;
    long peakKiB = 0;
    for (auto _ : state) {
        Measured run;
        if (!MeasureRun({KELVARIN_SPAWN_MEASURE, program, "/CMD=POWR0"}, display, run) || run.status != 0) {
            state.SkipWithError(("kelvarin /CMD=POWR0 ended with " + std::to_string(run.status)).c_str());
            return;
        }
        overheadMs += static_cast<double>(run.wallNs) / 1e6 - kReplyWindowSeconds * 1e3;
        cpuMs += static_cast<double>(run.cpuNs) / 1e6;
        peakKiB = std::max(peakKiB, run.peakKiB);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["overhead_ms"] = overheadMs / n;
    state.counters["cpu_ms"] = cpuMs / n;
    state.counters["peak_rss_mib"] = static_cast<double>(peakKiB) / 1024;
    state.counters["floor_rss_mib"] = static_cast<double>(floor.peakKiB) / 1024;
    if (!tv.WaitForCommands(static_cast<std::size_t>(state.iterations()), std::chrono::milliseconds(2000))) {
        state.SkipWithError("the TV did not get every command");
    }
}

void WithoutDisplay(benchmark::State& state) { OneShot(state, KELVARIN_PROGRAM, ""); }
BENCHMARK(WithoutDisplay)->Name("one_shot/process")->Iterations(15)->Unit(benchmark::kMillisecond);

void OnDesktop(benchmark::State& state) {
    const char* display = std::getenv("KELVARIN_BENCH_DISPLAY");
    if (display == nullptr || display[0] == '\0') {
        state.SkipWithError("no display: KELVARIN_BENCH_DISPLAY is not set");
        return;
    }
    OneShot(state, KELVARIN_PROGRAM, display);
}
BENCHMARK(OnDesktop)->Name("one_shot/process_on_desktop")->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvarin::bench
