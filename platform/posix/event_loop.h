// The event loop of the hosts that have no toolkit of their own (the console, the tests' scripted host):
// the core's timers and the sockets it watches, on poll(2).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/platform.h"

namespace kelvarin {
class App;
}

namespace kelvarin::posix {

class EventLoop {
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

    void StartTimer(TimerId id, uint32_t ms);
    void StopTimer(TimerId id);
    void Watch(tcp::SocketHandle socket);
    void Unwatch(tcp::SocketHandle socket);

    // Timers in this set come due at once: their interval passes on a virtual clock, which Now() adds in.
    // Tests use it so that a notice's wait costs no time.
    void SetInstant(TimerId id, bool instant);

    // Seconds, steadily increasing (the virtual time skipped included).
    [[nodiscard]] double Now() const;

    // Waits until a watched socket is ready or the nearest timer is due, at most `limitSeconds` when given,
    // and delivers what came: every ready socket, then the timer that is due. False when there was
    // nothing to wait for.
    bool RunOnce(Receiver& receiver, std::optional<double> limitSeconds = std::nullopt);
    bool RunOnce(App& app, std::optional<double> limitSeconds = std::nullopt);
    [[nodiscard]] bool HasWork() const;

private:
    struct Timer {
        bool running = false;
        double due = 0;
        bool instant = false;
    };
    [[nodiscard]] std::optional<TimerId> NextTimer() const;

    std::array<Timer, kTimerCount> timers_{};
    std::vector<tcp::SocketHandle> watched_;
    double skipped_ = 0;
};

}  // namespace kelvarin::posix
