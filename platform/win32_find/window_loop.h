// The core's event loop on the thread's message loop: a message-only window of its own takes the timers
// (SetTimer), the watched sockets' readiness (WSAAsyncSelect) and the jobs handed over from other threads
// (PostMessage). Whatever loop dispatches the thread's messages runs it, a modal one's included. What comes
// due goes to the deliveries given.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>

#include "core/host/loop.h"
#include "platform/win32_find/posted_jobs.h"

namespace kelvarin::win32 {

class WindowLoop final : public EventLoop {
public:
    explicit WindowLoop(Deliveries deliveries);  // on the thread whose message loop delivers; Winsock started
    ~WindowLoop();
    WindowLoop(const WindowLoop&) = delete;
    WindowLoop& operator=(const WindowLoop&) = delete;

    void StartTimer(TimerId id, uint32_t ms) override;
    void StopTimer(TimerId id) override;
    double Clock() override;
    void WatchSocket(tcp::SocketHandle socket, Readiness readiness) override;
    void UnwatchSocket(tcp::SocketHandle socket) override;
    void PostJob(Job job) override;

    // For a delivery held back by its receiver: the timer's starts and stops counted, so that a tick it holds
    // is known to be out of date; whether the socket is still watched.
    [[nodiscard]] uint32_t Starts(TimerId id) const { return timers_[static_cast<std::size_t>(id)].starts; }
    [[nodiscard]] bool Watched(tcp::SocketHandle socket) const { return watched_.contains(socket); }
    // The window whose messages run the loop (HWND), for a wait that dispatches those alone.
    [[nodiscard]] void* Window() const { return window_; }

    // The window procedure's part; public for it alone.
    void Handle(unsigned message, uintptr_t wParam);

private:
    struct Timer {
        bool running = false;
        uint32_t starts = 0;
    };

    void OnTimer(uintptr_t nativeId);
    void OnSocket(tcp::SocketHandle socket);

    Deliveries deliveries_;
    void* window_ = nullptr;  // HWND
    std::array<Timer, kTimerCount> timers_{};
    std::map<tcp::SocketHandle, Readiness> watched_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    PostedJobs posted_;
};

}  // namespace kelvarin::win32
