// What the tray benchmarks do on the desktop, as a person would, each action timed on the X server's events:
// a round of the side-by-side figures, the once-only figures, and left presses while a connect is pending.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "bench/tray_contender.h"
#include "bench/x_desktop.h"
#include "core/link/tcp.h"
#include "tools/tvsim/simulated_tv.h"

namespace kelvarin::bench {

inline constexpr int kTvVolume = 25;
inline constexpr const char* kSettingsTitle = "Kelvarin Settings";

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

}  // namespace kelvarin::bench
