// A search run on the thread's message loop, for a program with windows (the settings window's Find
// dialog and the first start's search): a message-only window of its own takes the search's timer
// (SetTimer), its sockets' readiness (WSAAsyncSelect) and the jobs that the fetcher's threads hand over.
// Whatever loop dispatches the thread's messages runs the search, a modal dialog's included.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>

#include "core/discovery/search_loop.h"
#include "core/discovery/tv_search.h"
#include "platform/win32_find/posted_jobs.h"

namespace kelvarin::win32 {

class WindowSearchLoop final : public discovery::SearchLoop {
public:
    WindowSearchLoop();  // on the thread whose message loop runs the search; needs Winsock started
    ~WindowSearchLoop() override;

    // The search that the timer and the sockets are delivered to; set before it starts.
    void DeliverTo(discovery::TvSearch* search) { search_ = search; }

    void WakeAfter(uint32_t ms) override;
    void StopWaking() override;
    void Watch(tcp::SocketHandle socket, discovery::Readiness readiness) override;
    void Unwatch(tcp::SocketHandle socket) override;
    double Now() override;

    // Runs `job` on the loop's thread, from its message loop; may be called from any thread.
    void Post(std::function<void()> job);

    // The window procedure's part; public for it alone.
    void Handle(unsigned message, uintptr_t wParam, intptr_t lParam);

private:
    void OnSocket(tcp::SocketHandle socket);

    void* window_ = nullptr;  // HWND
    discovery::TvSearch* search_ = nullptr;
    // The running timer's id, 0 when none: each WakeAfter takes a new one, so that a stale tick is known.
    uintptr_t timer_ = 0;
    uintptr_t lastTimer_ = 0;
    std::map<tcp::SocketHandle, discovery::Readiness> watched_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    PostedJobs posted_;
};

}  // namespace kelvarin::win32
