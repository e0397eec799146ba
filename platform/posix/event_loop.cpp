#include "platform/posix/event_loop.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <utility>

#include "core/app/app.h"
#include "platform/posix/steady_seconds.h"

namespace kelvarin::posix {
namespace {

std::size_t Index(TimerId id) { return static_cast<std::size_t>(id); }

}  // namespace

EventLoop::EventLoop() {
    int ends[2] = {-1, -1};
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
        wakeRead_ = ends[0];
        wakeWrite_ = ends[1];
    }
}

EventLoop::~EventLoop() {
    if (wakeRead_ >= 0) close(wakeRead_);
    if (wakeWrite_ >= 0) close(wakeWrite_);
}

double EventLoop::Clock() { return SteadySeconds() + skipped_; }

void EventLoop::StartTimer(TimerId id, uint32_t ms) {
    Timer& timer = timers_.at(Index(id));
    timer.running = true;
    timer.due = Clock() + ms / 1000.0;
}

void EventLoop::StopTimer(TimerId id) { timers_.at(Index(id)).running = false; }

void EventLoop::SetInstant(TimerId id, bool instant) { timers_.at(Index(id)).instant = instant; }

void EventLoop::ComeDue(TimerId id) {
    Timer& timer = timers_.at(Index(id));
    if (timer.running) timer.due = std::min(timer.due, Clock());
}

void EventLoop::WatchSocket(tcp::SocketHandle socket, Readiness readiness) {
    const auto found = std::ranges::find(watched_, socket, &Watched::socket);
    if (found != watched_.end()) {
        found->readiness = readiness;
        return;
    }
    watched_.push_back({socket, readiness});
}

void EventLoop::UnwatchSocket(tcp::SocketHandle socket) {
    std::erase_if(watched_, [socket](const Watched& w) { return w.socket == socket; });
}

bool EventLoop::IsWatched(tcp::SocketHandle socket) const {
    return std::ranges::find(watched_, socket, &Watched::socket) != watched_.end();
}

void EventLoop::PostJob(Job job) {
    bool first = false;
    {
        const std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        first = jobs_.size() == 1;
    }
    if (first && wakeWrite_ >= 0) {
        const char byte = 0;
        // A full pipe already wakes the loop.
        [[maybe_unused]] const ssize_t written = write(wakeWrite_, &byte, 1);
    }
}

void EventLoop::RunJobs() {
    char drain[64];
    while (wakeRead_ >= 0 && read(wakeRead_, drain, sizeof drain) > 0) {
    }
    std::vector<Job> jobs;
    {
        const std::lock_guard lock(mutex_);
        jobs.swap(jobs_);
    }
    for (const Job& job : jobs) job();
}

bool EventLoop::JobsWaiting() const {
    const std::lock_guard lock(mutex_);
    return !jobs_.empty();
}

bool EventLoop::HasWork() const {
    return JobsWaiting() || !watched_.empty() ||
           std::any_of(timers_.begin(), timers_.end(), [](const Timer& t) { return t.running; });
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
    if (JobsWaiting()) {
        RunJobs();
        return true;
    }
    const std::optional<TimerId> next = NextTimer();
    // A timer that comes due at once, with no socket to hear first: its time passes on the virtual clock.
    if (next && timers_[Index(*next)].instant && watched_.empty()) {
        Timer& timer = timers_[Index(*next)];
        skipped_ += std::max(0.0, timer.due - Clock());
        timer.running = false;
        receiver.TimerFired(*next);
        return true;
    }
    double wait = next ? std::max(0.0, timers_[Index(*next)].due - Clock()) : -1.0;
    if (limitSeconds && (wait < 0 || wait > *limitSeconds)) wait = *limitSeconds;
    std::vector<pollfd> fds;
    fds.reserve(watched_.size() + 1);
    fds.push_back({wakeRead_, POLLIN, 0});
    for (const Watched& w : watched_) {
        fds.push_back({w.socket, static_cast<short>(w.readiness == Readiness::Readable ? POLLIN : POLLOUT), 0});
    }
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
        if (fds.front().revents != 0) RunJobs();
        for (auto p = fds.begin() + 1; p != fds.end(); ++p) {
            // A handler may have stopped watching this socket (or closed it) meanwhile.
            if (p->revents == 0 || !IsWatched(p->fd)) continue;
            receiver.SocketReady(p->fd);
        }
    }
    // Looked for again after the sockets' handlers, which may have started or stopped timers; a socket
    // that stays ready does not hold back a deadline that has passed.
    const std::optional<TimerId> due = NextTimer();
    if (due && timers_[Index(*due)].due <= Clock()) {
        timers_[Index(*due)].running = false;
        receiver.TimerFired(*due);
    }
    return true;
}

}  // namespace kelvarin::posix
