// A search run on a select() loop of its own, for a program without a window (kelvarin.exe /FIND): the
// search's timer and sockets, and the fetcher's results handed over from its threads.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <optional>

#include "core/discovery/search_loop.h"
#include "core/discovery/tv_search.h"
#include "platform/win32_find/posted_jobs.h"

namespace kelvarin::win32 {

class SelectSearchLoop final : public discovery::SearchLoop {
public:
    SelectSearchLoop();  // needs Winsock started
    ~SelectSearchLoop() override;

    void WakeAfter(uint32_t ms) override;
    void StopWaking() override;
    void Watch(tcp::SocketHandle socket, discovery::Readiness readiness) override;
    void Unwatch(tcp::SocketHandle socket) override;
    double Now() override;

    // Runs `job` on the loop's thread, from the loop; may be called from any thread.
    void Post(std::function<void()> job);

    // Delivers to `search` until `done()` holds.
    void Run(discovery::TvSearch& search, const std::function<bool()>& done);

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::optional<double> due_;
    std::map<tcp::SocketHandle, discovery::Readiness> watched_;
    PostedJobs posted_;
    tcp::SocketHandle wake_ = -1;  // a loopback datagram on it wakes the loop
    uint16_t wakePort_ = 0;
};

}  // namespace kelvarin::win32
