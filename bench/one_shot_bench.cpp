// The one-shot `kelvarin /CMD=POWR0` as a whole process, side by side with the same job done in plain C
// (one-shot-in-c): each copied into a folder of its own with settings pointing at the simulated TV, run in
// interleaved rounds, the order swapped every round. Medians of the whole wall time, CPU time and peak resident
// memory, as wait4 gives them, and of the TV's own time for the exchange. Two ways: without a display, and on a desktop
// (KELVARIN_BENCH_DISPLAY, which bench/run sets to an Xvfb with icewm of its own).
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>

#include "bench/median.h"
#include "bench/spawn.h"
#include "core/app/settings_model.h"
#include "tests/support/session.h"
#include "tests/support/temp_folder.h"
#include "tools/tvsim/simulated_tv.h"

namespace kelvarin::bench {
namespace {

// Odd, so that the median is one of the runs.
constexpr int kRounds = 31;

struct Measured {
    long long wallNs = 0;
    long long cpuNs = 0;
    long peakKiB = 0;
    int status = -1;
};

// Runs the program under the measuring helper and reads back what it printed.
bool MeasureRun(std::vector<std::string> command, const std::string& display, Measured& measured) {
    int out[2];
    if (pipe(out) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> environment =
        Environment(display.empty() ? std::vector<std::string>{} : std::vector<std::string>{"DISPLAY=" + display});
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

// One program in a folder of its own (portable use), with the files that travel with it and its settings.
struct Contender {
    testing::TempFolder folder;
    std::string program;
    std::vector<Measured> runs;

    // `module`: the desktop module that travels with the program, if any.
    Contender(const std::string& built, uint16_t port, const std::string& module = "")
        : program(folder.File(std::filesystem::path(built).filename())) {
        std::filesystem::copy_file(built, program);
        if (!module.empty() && std::filesystem::exists(module)) {
            std::filesystem::copy_file(module, folder.File(std::filesystem::path(module).filename()));
        }
        folder.Write(kSettingsFileName, testing::SettingsText("127.0.0.1", std::to_string(port), "TV"));
    }

    bool Run(const std::string& display, std::string& failure) {
        Measured run;
        if (!MeasureRun({KELVARIN_SPAWN_MEASURE, program, "/CMD=POWR0"}, display, run) || run.status != 0) {
            failure = program + " /CMD=POWR0 ended with " + std::to_string(run.status);
            return false;
        }
        runs.push_back(run);
        return true;
    }
};

template <typename Field>
double MedianOf(const std::vector<Measured>& runs, Field field) {
    std::vector<double> values;
    for (const Measured& run : runs) values.push_back(field(run));
    return Median(values);
}

// The TV's own time for the job's exchange, the floor of both programs' wall time: a fresh connection, the
// frame, its reply up to the CR, the close; in milliseconds, or a negative number when the TV did not answer.
double TvReplyMs(uint16_t port) {
    const auto started = std::chrono::steady_clock::now();
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool answered = false;
    if (fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0 &&
        send(fd, "POWR0   \r", 9, MSG_NOSIGNAL) == 9) {
        char reply[64];
        for (ssize_t n = 0; !answered && (n = recv(fd, reply, sizeof reply, 0)) > 0;) answered = reply[n - 1] == '\r';
    }
    if (fd >= 0) close(fd);
    return answered ? std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count()
                    : -1;
}

void SideBySide(benchmark::State& state, const std::string& display) {
    tvsim::SimulatedTv tv;
    Contender kelvarin(KELVARIN_PROGRAM, tv.Port(),
                       (std::filesystem::path(KELVARIN_PROGRAM).parent_path() / "kelvarin-qt.so").string());
    Contender plain(KELVARIN_ONE_SHOT_IN_C, tv.Port());
    // What the measuring itself costs: the helper's own pages are the floor of every peak.
    Measured floor;
    if (!MeasureRun({KELVARIN_SPAWN_MEASURE, "/bin/true"}, "", floor)) {
        state.SkipWithError("the measuring helper did not run");
        return;
    }
    std::string failure;
    std::vector<double> tvReplies;
    for (auto _ : state) {
        // One run each first, not counted: the programs' pages come into the page cache.
        if (!kelvarin.Run(display, failure) || !plain.Run(display, failure)) break;
        kelvarin.runs.clear();
        plain.runs.clear();
        for (int round = 0; round < kRounds && failure.empty(); ++round) {
            Contender& first = round % 2 == 0 ? kelvarin : plain;
            Contender& second = round % 2 == 0 ? plain : kelvarin;
            if (first.Run(display, failure)) second.Run(display, failure);
            tvReplies.push_back(TvReplyMs(tv.Port()));
            if (tvReplies.back() < 0) failure = "the TV did not answer a bare exchange";
        }
    }
    if (!failure.empty()) {
        state.SkipWithError(failure.c_str());
        return;
    }
    const auto wallMs = [](const Measured& m) { return static_cast<double>(m.wallNs) / 1e6; };
    const auto cpuMs = [](const Measured& m) { return static_cast<double>(m.cpuNs) / 1e6; };
    const auto peakMiB = [](const Measured& m) { return static_cast<double>(m.peakKiB) / 1024; };
    const std::pair<const char*, Contender*> sides[] = {{"kelvarin_", &kelvarin}, {"c_", &plain}};
    for (const auto& [prefix, side] : sides) {
        state.counters[std::string(prefix) + "wall_ms"] = MedianOf(side->runs, wallMs);
        state.counters[std::string(prefix) + "cpu_ms"] = MedianOf(side->runs, cpuMs);
        state.counters[std::string(prefix) + "peak_rss_mib"] = MedianOf(side->runs, peakMiB);
        state.counters[std::string(prefix) + "max_peak_rss_mib"] =
            peakMiB(*std::max_element(side->runs.begin(), side->runs.end(),
                                      [](const Measured& a, const Measured& b) { return a.peakKiB < b.peakKiB; }));
    }
    state.counters["tv_reply_ms"] = Median(tvReplies);
    state.counters["rounds"] = kRounds;
    state.counters["floor_rss_mib"] = peakMiB(floor);
    if (!tv.WaitForCommands(static_cast<std::size_t>(3 * kRounds + 2), std::chrono::milliseconds(2000))) {
        state.SkipWithError("the TV did not get every command");
    }
}

void WithoutDisplay(benchmark::State& state) { SideBySide(state, ""); }
BENCHMARK(WithoutDisplay)->Name("one_shot/side_by_side")->Iterations(1)->Unit(benchmark::kMillisecond);

void OnDesktop(benchmark::State& state) {
    const char* display = std::getenv("KELVARIN_BENCH_DISPLAY");
    if (display == nullptr || display[0] == '\0') {
        state.SkipWithError("no display: KELVARIN_BENCH_DISPLAY is not set");
        return;
    }
    SideBySide(state, display);
}
BENCHMARK(OnDesktop)->Name("one_shot/side_by_side_on_desktop")->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvarin::bench
