// The program in the XEmbed tray of a real X desktop (KELVARIN_BENCH_DISPLAY: bench/run's Xvfb with icewm), side
// by side with the same job written the plain Qt way (kelvarin-minimal-tray), against the simulated TV in this
// process. In interleaved rounds, the order swapped every round, each program is started and timed from its
// start to its icon drawn in the tray; from a left press and a right click on the icon to the menu drawn; from
// Channel Up chosen (its access key) to the command's bytes at the TV; from Volume Up chosen in a left-press
// menu to that menu drawn again (a read and a set of the volume, then the pause before the menu re-opens); and
// from "Settings..." chosen to the settings window mapped. Then each once: its resident memory after the start
// and after a run of commands chosen from the menu, and its CPU time and wake-ups idling in the tray.
//
// Input goes in through XTEST; mapped and drawn are the X server's events (DAMAGE reports each drawing, and a
// menu counts as drawn at its first drawing over the whole of it, the icon at the tray's last drawing before a
// quiet spell), all on this process's monotonic clock.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "bench/median.h"
#include "bench/spawn.h"
#include "bench/x_desktop.h"
#include "core/app/settings_model.h"
#include "tests/support/session.h"
#include "tests/support/temp_folder.h"
#include "tools/tvsim/simulated_tv.h"

namespace kelvarin::bench {
namespace {

// Odd, so that the median is one of the runs.
constexpr int kRounds = 21;
constexpr int kTvVolume = 25;
constexpr const char* kSettingsTitle = "Kelvarin Settings";

int FromEnvironment(const char* name, int otherwise) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0' ? std::atoi(value) : otherwise;
}

// What the TV heard, and when: its thread records, the benchmark waits.
class Heard {
public:
    void Record(const std::string& command) {
        const std::lock_guard<std::mutex> lock(mutex_);
        heard_.emplace_back(command, Now());
    }
    [[nodiscard]] std::size_t Count() const {
        const std::lock_guard<std::mutex> lock(mutex_);
        return heard_.size();
    }
    // The commands from the `from`-th on, once there are `count` of them.
    std::optional<std::vector<std::pair<std::string, double>>> WaitFor(std::size_t from, std::size_t count,
                                                                       double timeout) const {
        const double deadline = Now() + timeout;
        while (Now() < deadline) {
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                if (heard_.size() >= from + count) {
                    return std::vector<std::pair<std::string, double>>(heard_.begin() + static_cast<long>(from),
                                                                       heard_.end());
                }
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return std::nullopt;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<std::string, double>> heard_;
};

// /proc/PID/status's "Name:   value kB" line, in KiB; a sum over the tasks for the context switches.
long StatusValue(const std::string& path, const std::string& name) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(name + ":", 0) == 0) return std::atol(line.c_str() + name.size() + 1);
    }
    return 0;
}

long Wakeups(pid_t pid) {
    long sum = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
        const std::string status = task.path().string() + "/status";
        sum += StatusValue(status, "voluntary_ctxt_switches") + StatusValue(status, "nonvoluntary_ctxt_switches");
    }
    return sum;
}

// User and system time of the whole process, in clock ticks.
long CpuTicks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i >= 14) ticks += std::atol(field.c_str());
    }
    return ticks;
}

// One of the two programs: how it is started, and what was measured of it.
struct Contender {
    Contender(std::string name_, std::vector<std::string> command_, std::vector<std::string> environment_)
        : name(std::move(name_)), command(std::move(command_)), environment(std::move(environment_)) {}

    std::string name;
    std::vector<std::string> command;
    std::vector<std::string> environment;
    pid_t pid = 0;
    std::map<std::string, std::vector<double>> runs;  // milliseconds or MiB, one a round
    std::map<std::string, double> once;

    bool Start() {
        std::vector<std::string> argv = command;
        const std::vector<char*> args = Pointers(argv);
        const std::vector<char*> envp = Pointers(environment);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        return spawned == 0;
    }
    void Stop() {
        if (pid <= 0) return;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = 0;
    }
    [[nodiscard]] double ResidentMiB() const {
        return static_cast<double>(StatusValue("/proc/" + std::to_string(pid) + "/status", "VmRSS")) / 1024;
    }
};

class TrayBench {
public:
    TrayBench(XDesktop& x, tvsim::SimulatedTv& tv, Heard& heard) : x_(x), tv_(tv), heard_(heard) {}

    // Starts the program and waits for its icon; false with `failure_` said.
    bool Start(Contender& c, double* took = nullptr) {
        x_.Forget();
        const double started = Now();
        if (!c.Start()) return Fail(c.name + " did not start");
        const std::optional<double> drawn = x_.IconDrawn(15);
        if (!drawn) return Fail(c.name + ": no icon in the tray");
        if (took != nullptr) *took = *drawn - started;
        return true;
    }

    bool End(Contender& c) {
        c.Stop();
        return x_.TrayEmpty(10) || Fail(c.name + ": its icon stayed in the tray");
    }

    bool Round(Contender& c) {
        double start = 0;
        if (!Start(c, &start)) return false;
        auto& runs = c.runs;
        runs["start_ms"].push_back(start * 1e3);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        runs["rss_start_mib"].push_back(c.ResidentMiB());

        double sent = Click(1);
        std::optional<double> drawn = x_.MenuDrawn(5);
        if (!drawn) return Fail(c.name + ": no menu for a left press");
        runs["left_ms"].push_back((*drawn - sent) * 1e3);
        if (!Close()) return Fail(c.name + ": the menu stayed open");

        sent = Click(3);
        drawn = x_.MenuDrawn(5);
        if (!drawn) return Fail(c.name + ": no menu for a right click");
        runs["right_ms"].push_back((*drawn - sent) * 1e3);
        std::size_t from = heard_.Count();
        sent = x_.Key("6");
        const auto channel = heard_.WaitFor(from, 1, 5);
        if (!channel || channel->front().first != "CHUP    ") return Fail(c.name + ": Channel Up did not reach the TV");
        runs["choice_ms"].push_back((channel->front().second - sent) * 1e3);
        if (!x_.MenuGone(2) || !tv_.WaitForOpenConnections(0, std::chrono::seconds(2))) {
            return Fail(c.name + ": Channel Up did not end");
        }

        tv_.SetVolume(kTvVolume);
        Click(1);
        if (!x_.MenuDrawn(5)) return Fail(c.name + ": no menu for Volume Up");
        from = heard_.Count();
        sent = x_.Key("3");
        drawn = x_.MenuDrawn(5);
        const auto volume = heard_.WaitFor(from, 2, 1);
        if (!volume || volume->at(0).first != "VOLM????" || volume->at(1).first != "VOLM030 ") {
            return Fail(c.name + ": Volume Up did not read and set the volume");
        }
        if (!drawn) return Fail(c.name + ": the menu did not open again after Volume Up");
        runs["step_ms"].push_back((*drawn - sent) * 1e3);
        if (!Close()) return Fail(c.name + ": the re-opened menu stayed open");

        Click(1);
        if (!x_.MenuDrawn(5)) return Fail(c.name + ": no menu for Settings...");
        sent = x_.Key("s");
        const std::optional<double> mapped = x_.WindowMapped(kSettingsTitle, 5);
        if (!mapped) return Fail(c.name + ": no settings window");
        runs["settings_ms"].push_back((*mapped - sent) * 1e3);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        x_.Key("Return");  // "Apply and minimize to tray"
        if (!x_.WindowUnmapped(kSettingsTitle, 5)) return Fail(c.name + ": the settings window stayed");
        return End(c);
    }

    // Once: idling in the tray, then a run of commands chosen from the right-click menu.
    bool Once(Contender& c, int commands, int idleSeconds) {
        if (!Start(c)) return false;
        std::this_thread::sleep_for(std::chrono::seconds(3));  // start-up is not idling
        const long ticks = CpuTicks(c.pid);
        const long wakeups = Wakeups(c.pid);
        std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
        c.once["idle_cpu_ms"] =
            static_cast<double>(CpuTicks(c.pid) - ticks) * 1e3 / static_cast<double>(sysconf(_SC_CLK_TCK));
        c.once["idle_wakeups"] = static_cast<double>(Wakeups(c.pid) - wakeups);
        c.once["rss_before_commands_mib"] = c.ResidentMiB();
        for (int i = 0; i < commands; ++i) {
            const std::size_t from = heard_.Count();
            Click(3);
            if (!x_.MenuDrawn(5)) return Fail(c.name + ": no menu for command " + std::to_string(i + 1));
            x_.Key("6");
            if (!heard_.WaitFor(from, 1, 5) || !tv_.WaitForOpenConnections(0, std::chrono::seconds(2))) {
                return Fail(c.name + ": command " + std::to_string(i + 1) + " did not reach the TV or end");
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        c.once["rss_after_commands_mib"] = c.ResidentMiB();
        return End(c);
    }

    [[nodiscard]] const std::string& Failure() const { return failure_; }

private:
    bool Close() {
        x_.Key("Escape");
        return x_.MenuGone(2);
    }
    // On the icon, a few pixels left and right of its centre by turns: two presses close in time and place are a
    // double click, and Qt delivers the second only as that.
    double Click(unsigned button) {
        const auto [x, y] = x_.IconCentre();
        left_ = !left_;
        x_.MoveTo(left_ ? x - kBesideCentre : x + kBesideCentre, y);
        return x_.Click(button);
    }
    bool Fail(const std::string& why) {
        failure_ = why;
        return false;
    }

    // Beyond Qt's double-click distance from the other side.
    static constexpr int kBesideCentre = 4;
    bool left_ = false;
    XDesktop& x_;
    tvsim::SimulatedTv& tv_;
    Heard& heard_;
    std::string failure_;
};

void SideBySide(benchmark::State& state) {
    const char* display = std::getenv("KELVARIN_BENCH_DISPLAY");
    if (display == nullptr || display[0] == '\0') {
        state.SkipWithError("no display: KELVARIN_BENCH_DISPLAY is not set");
        return;
    }
    const std::filesystem::path built = KELVARIN_PROGRAM;
    if (!std::filesystem::exists(built.parent_path() / "kelvarin-qt.so")) {
        state.SkipWithError("no Qt host");
        return;
    }
    XDesktop x(display);
    if (!x.Problem().empty()) {
        state.SkipWithError(x.Problem().c_str());
        return;
    }
    Heard heard;
    tvsim::Options options;
    options.volume = kTvVolume;
    options.onExchange = [&heard](const tvsim::Exchange& exchange) { heard.Record(exchange.command); };
    tvsim::SimulatedTv tv(options);

    // Both in a home of their own, with no session bus: Qt docks the icon into the XEmbed tray.
    testing::TempFolder home;
    std::filesystem::create_directories(home.File("runtime"));
    std::filesystem::permissions(home.File("runtime"), std::filesystem::perms::owner_all);
    const std::vector<std::string> environment = Environment(
        {"DISPLAY=" + std::string(display), "HOME=" + home.Path(), "XDG_RUNTIME_DIR=" + home.File("runtime"),
         "XDG_CONFIG_HOME=" + home.File("config"), "DBUS_SESSION_BUS_ADDRESS=disabled:", "QT_QPA_PLATFORM=xcb"});
    testing::TempFolder folder;
    const std::string program = folder.File("kelvarin");
    std::filesystem::copy_file(built, program);
    std::filesystem::copy_file(built.parent_path() / "kelvarin-qt.so", folder.File("kelvarin-qt.so"));
    const std::string settings = testing::SettingsText("127.0.0.1", std::to_string(tv.Port()), "TV");
    Contender kelvarin{"kelvarin", {program}, environment};
    Contender minimal{"kelvarin-minimal-tray", {KELVARIN_MINIMAL_TRAY, std::to_string(tv.Port())}, environment};

    TrayBench bench(x, tv, heard);
    const int commands = FromEnvironment("KELVARIN_BENCH_TRAY_COMMANDS", 2000);
    const int idleSeconds = FromEnvironment("KELVARIN_BENCH_IDLE_SECONDS", 10);
    bool ok = true;
    for (auto _ : state) {
        for (int round = 0; round < kRounds && ok; ++round) {
            Contender& first = round % 2 == 0 ? kelvarin : minimal;
            Contender& second = round % 2 == 0 ? minimal : kelvarin;
            for (Contender* c : {&first, &second}) {
                // The program saves its settings on the way to the tray: each round starts from the same file.
                folder.Write(kSettingsFileName, settings);
                ok = ok && bench.Round(*c);
            }
        }
        for (Contender* c : {&kelvarin, &minimal}) {
            folder.Write(kSettingsFileName, settings);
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

}  // namespace
}  // namespace kelvarin::bench
