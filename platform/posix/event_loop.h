// The event loop of the hosts that have no toolkit of their own (the console, the tests' scripted host):
// the core's timers, the sockets it watches and the jobs handed over from other threads, on poll(2). A pipe
// of its own wakes the wait when a job arrives.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "core/host/loop.h"

namespace kelvarin {
class App;
}

namespace kelvarin::posix {

class EventLoop final : public kelvarin::EventLoop {
public:
    // What the loop delivers to: the App, or a test's recorder.
    class Receiver {
    public:
        virtual void TimerFired(TimerId id) = 0;
        virtual void SocketReady(tcp::SocketHandle socket) = 0;

    protected:
        ~Receiver() = default;
    };

    EventLoop();
    ~EventLoop();

    void StartTimer(TimerId id, uint32_t ms) override;
    void StopTimer(TimerId id) override;
    // Seconds, steadily increasing (the virtual time skipped included).
    double Clock() override;
    void WatchSocket(tcp::SocketHandle socket, Readiness readiness) override;
    void UnwatchSocket(tcp::SocketHandle socket) override;
    void PostJob(Job job) override;

    // Timers in this set come due at once: their interval passes on a virtual clock, which Clock() adds in.
    // Tests use it so that a notice's wait costs no time.
    void SetInstant(TimerId id, bool instant);
    // A running timer comes due now, as though its time had passed; tests use it for long bounds.
    void ComeDue(TimerId id);

    // Waits until a job arrives, a watched socket is ready or the nearest timer is due, at most
    // `limitSeconds` when given, and delivers what came: the jobs, every ready socket, then the timer that is
    // due. False when there was nothing to wait for.
    bool RunOnce(Receiver& receiver, std::optional<double> limitSeconds = std::nullopt);
    bool RunOnce(App& app, std::optional<double> limitSeconds = std::nullopt);
    [[nodiscard]] bool HasWork() const;

private:
    struct Timer {
        bool running = false;
        double due = 0;
        bool instant = false;
    };
    struct Watched {
        tcp::SocketHandle socket;
        Readiness readiness;
    };
    [[nodiscard]] std::optional<TimerId> NextTimer() const;
    [[nodiscard]] bool IsWatched(tcp::SocketHandle socket) const;
    [[nodiscard]] bool JobsWaiting() const;
    void RunJobs();

    std::array<Timer, kTimerCount> timers_{};
    std::vector<Watched> watched_;
    double skipped_ = 0;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    mutable std::mutex mutex_;
    std::vector<Job> jobs_;  // under mutex_
};

}  // namespace kelvarin::posix
