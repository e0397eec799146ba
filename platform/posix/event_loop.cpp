#include "platform/posix/event_loop.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <limits>

#include "core/app/app.h"
#include "platform/posix/steady_seconds.h"

namespace kelvarin::posix {
namespace {

std::size_t Index(TimerId id) { return static_cast<std::size_t>(id); }

}  // namespace

EventLoop::EventLoop() = default;

double EventLoop::Now() const { return SteadySeconds() + skipped_; }

void EventLoop::StartTimer(TimerId id, uint32_t ms) {
    Timer& timer = timers_.at(Index(id));
    timer.running = true;
    timer.due = Now() + ms / 1000.0;
}

void EventLoop::StopTimer(TimerId id) { timers_.at(Index(id)).running = false; }

void EventLoop::SetInstant(TimerId id, bool instant) { timers_.at(Index(id)).instant = instant; }

void EventLoop::Watch(tcp::SocketHandle socket) {
    if (std::find(watched_.begin(), watched_.end(), socket) == watched_.end()) watched_.push_back(socket);
}

void EventLoop::Unwatch(tcp::SocketHandle socket) { std::erase(watched_, socket); }

bool EventLoop::HasWork() const {
    return !watched_.empty() || std::any_of(timers_.begin(), timers_.end(), [](const Timer& t) { return t.running; });
}

std::optional<TimerId> EventLoop::NextTimer() const {
    std::optional<TimerId> next;
    for (std::size_t i = 0; i < kTimerCount; ++i) {
        if (!timers_[i].running) continue;
        if (!next || timers_[i].due < timers_[Index(*next)].due) next = static_cast<TimerId>(i);
    }
    return next;
}

bool EventLoop::RunOnce(App& app, std::optional<double> limitSeconds) {
    struct ToApp final : Receiver {
        App& app;
        explicit ToApp(App& a) : app(a) {}
        void TimerFired(TimerId id) override { app.TimerFired(id); }
        void SocketReady(tcp::SocketHandle socket) override { app.SocketReady(socket); }
    } receiver(app);
    return RunOnce(receiver, limitSeconds);
}

bool EventLoop::RunOnce(Receiver& receiver, std::optional<double> limitSeconds) {
    if (!HasWork()) return false;
    const std::optional<TimerId> next = NextTimer();
    // A timer that comes due at once, with no socket to hear first: its time passes on the virtual clock.
    if (next && timers_[Index(*next)].instant && watched_.empty()) {
        Timer& timer = timers_[Index(*next)];
        skipped_ += std::max(0.0, timer.due - Now());
        timer.running = false;
        receiver.TimerFired(*next);
        return true;
    }
    double wait = next ? std::max(0.0, timers_[Index(*next)].due - Now()) : -1.0;
    if (limitSeconds && (wait < 0 || wait > *limitSeconds)) wait = *limitSeconds;
    std::vector<pollfd> fds;
    fds.reserve(watched_.size());
    for (const tcp::SocketHandle socket : watched_) fds.push_back({socket, POLLIN, 0});
    // Rounded up, so that the timer is due when poll returns; no libm call (a command from the command line
    // maps no library it can do without).
    int timeoutMs = -1;
    if (wait >= 0) {
        // A wait beyond poll's range returns early and is waited again.
        const double ms = std::min(wait * 1000.0, static_cast<double>(std::numeric_limits<int>::max()));
        timeoutMs = static_cast<int>(ms);
        if (timeoutMs < ms) ++timeoutMs;
    }
    int ready = 0;
    do {
        ready = poll(fds.data(), fds.size(), timeoutMs);
    } while (ready < 0 && errno == EINTR);
    if (ready > 0) {
        for (const pollfd& p : fds) {
            // A handler may have stopped watching this socket (or closed it) meanwhile.
            if (p.revents == 0 || std::find(watched_.begin(), watched_.end(), p.fd) == watched_.end()) continue;
            receiver.SocketReady(p.fd);
        }
    }
    // Looked for again after the sockets' handlers, which may have started or stopped timers; a socket
    // that stays ready does not hold back a deadline that has passed.
    const std::optional<TimerId> due = NextTimer();
    if (due && timers_[Index(*due)].due <= Now()) {
        timers_[Index(*due)].running = false;
        receiver.TimerFired(*due);
    }
    return true;
}

}  // namespace kelvarin::posix
