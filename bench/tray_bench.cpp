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
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

#include "bench/median.h"
#include "bench/spawn.h"
#include "bench/x_desktop.h"
#include "core/app/settings_model.h"
#include "core/link/tcp.h"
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
        Pause();
        runs["rss_start_mib"].push_back(c.ResidentMiB());

        Pause();
        double sent = Click(1);
        std::optional<double> drawn = x_.MenuDrawn(5);
        if (!drawn) return Fail(c.name + ": no menu for a left press");
        runs["left_ms"].push_back((*drawn - sent) * 1e3);
        if (!Close()) return Fail(c.name + ": the menu stayed open");

        Pause();
        sent = Click(3);
        drawn = x_.MenuDrawn(5);
        if (!drawn) return Fail(c.name + ": no menu for a right click");
        runs["right_ms"].push_back((*drawn - sent) * 1e3);
        Pause();
        std::size_t from = heard_.Count();
        sent = x_.Key("6");
        const auto channel = heard_.WaitFor(from, 1, 5);
        if (!channel || channel->front().first != "CHUP    ") return Fail(c.name + ": Channel Up did not reach the TV");
        runs["choice_ms"].push_back((channel->front().second - sent) * 1e3);
        if (!x_.MenuGone(2) || !tv_.WaitForOpenConnections(0, std::chrono::seconds(2))) {
            return Fail(c.name + ": Channel Up did not end");
        }

        tv_.SetVolume(kTvVolume);
        Pause();
        Click(1);
        if (!x_.MenuDrawn(5)) return Fail(c.name + ": no menu for Volume Up");
        Pause();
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

        Pause();
        Click(1);
        if (!x_.MenuDrawn(5)) return Fail(c.name + ": no menu for Settings...");
        Pause();
        sent = x_.Key("s");
        const std::optional<double> mapped = x_.WindowMapped(kSettingsTitle, 5);
        if (!mapped) return Fail(c.name + ": no settings window");
        runs["settings_ms"].push_back((*mapped - sent) * 1e3);
        Pause();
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

    // Left presses to the menu drawn, `rounds` of them at rest, then as many while a command (Mute, chosen
    // once) waits for a TV that does not answer its connect.
    bool MenuWhileConnecting(Contender& c, int rounds) {
        if (!Start(c)) return false;
        for (int i = 0; i < rounds; ++i) {
            if (!TimedLeftPress(c, "idle_left_ms")) return false;
        }
        Pause();
        Click(1);
        if (!x_.MenuDrawn(5)) return Fail(c.name + ": no menu for Mute");
        Pause();
        x_.Key("2");
        if (!x_.MenuGone(2)) return Fail(c.name + ": the menu stayed open after Mute");
        const double chosen = Now();
        for (int i = 0; i < rounds; ++i) {
            if (!TimedLeftPress(c, "pending_left_ms")) return false;
        }
        if (Now() - chosen >= tcp::kConnectTimeoutMs / 1000.0) {
            return Fail(c.name + ": the connect's bound came before the presses ended");
        }
        return End(c);
    }

    [[nodiscard]] const std::string& Failure() const { return failure_; }

private:
    bool TimedLeftPress(Contender& c, const std::string& figure) {
        Pause();
        const double sent = Click(1);
        const std::optional<double> drawn = x_.MenuDrawn(5);
        if (!drawn) return Fail(c.name + ": no menu for a left press (" + figure + ")");
        c.runs[figure].push_back((*drawn - sent) * 1e3);
        return Close() || Fail(c.name + ": the menu stayed open (" + figure + ")");
    }
    bool Close() {
        x_.Key("Escape");
        return x_.MenuGone(2);
    }
    // Each timed action starts from a program at rest, as a person's next click or key comes a moment after the
    // last one was answered.
    static void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(200)); }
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

// Where the programs run: bench/run's display, the program as built (with its Qt host), each in a home of its
// own with no session bus, so that Qt docks the icon into the XEmbed tray; the program copied into a folder
// of its own, where its settings are written.
class TrayStage {
public:
    const char* display = std::getenv("KELVARIN_BENCH_DISPLAY");
    std::filesystem::path built = KELVARIN_PROGRAM;
    testing::TempFolder home;
    testing::TempFolder folder;
    std::vector<std::string> environment;
    std::string program = folder.File("kelvarin");

    std::unique_ptr<XDesktop> x;

    // Connects to the display and copies the program; false, the benchmark skipped with the reason, when the
    // tray cannot be measured here (nor, with `namespaces`, a network namespace be made).
    bool Open(benchmark::State& state, bool namespaces = false) {
        std::string problem;
        if (display == nullptr || display[0] == '\0') problem = "no display: KELVARIN_BENCH_DISPLAY is not set";
        if (problem.empty() && !std::filesystem::exists(built.parent_path() / "kelvarin-qt.so")) problem = "no Qt host";
        if (problem.empty() && namespaces && std::system("unshare -n true") != 0) {
            problem = "no network namespace (root needed)";
        }
        if (problem.empty()) {
            x = std::make_unique<XDesktop>(display);
            problem = x->Problem();
        }
        if (!problem.empty()) {
            state.SkipWithError(problem.c_str());
            return false;
        }
        Prepare();
        return true;
    }

private:
    void Prepare() {
        std::filesystem::create_directories(home.File("runtime"));
        std::filesystem::permissions(home.File("runtime"), std::filesystem::perms::owner_all);
        environment = Environment({"DISPLAY=" + std::string(display), "HOME=" + home.Path(),
                                   "XDG_RUNTIME_DIR=" + home.File("runtime"), "XDG_CONFIG_HOME=" + home.File("config"),
                                   "DBUS_SESSION_BUS_ADDRESS=disabled:", "QT_QPA_PLATFORM=xcb"});
        std::filesystem::copy_file(built, program);
        std::filesystem::copy_file(built.parent_path() / "kelvarin-qt.so", folder.File("kelvarin-qt.so"));
    }
};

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
