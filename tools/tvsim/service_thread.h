// A server's own thread and the signal that ends it: the thread's poll watches StopFd(); Stop raises the
// signal and waits for the thread, so the server stops it before anything the thread uses goes.
#pragma once

#include <thread>
#include <utility>

#include "tools/tvsim/socket_util.h"

namespace kelvarin::tvsim {

class ServiceThread {
public:
    ServiceThread() = default;
    ~ServiceThread() { Stop(); }
    ServiceThread(const ServiceThread&) = delete;
    ServiceThread& operator=(const ServiceThread&) = delete;

    template <typename Run>
    void Start(Run run) {
        thread_ = std::thread(std::move(run));
    }
    void Stop() {
        if (!thread_.joinable()) return;
        stop_.Raise();
        thread_.join();
    }
    [[nodiscard]] int StopFd() const { return stop_.Fd(); }

private:
    EventSignal stop_;
    std::thread thread_;
};

}  // namespace kelvarin::tvsim
