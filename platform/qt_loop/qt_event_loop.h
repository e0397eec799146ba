// The core's event loop on Qt's: a single-shot precise timer for each TimerId, a notifier for each watched
// socket, jobs queued to an object of the loop's thread. What comes due goes to the deliveries given, from
// Qt's event loop.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <array>
#include <functional>
#include <map>
#include <memory>

#include "core/host/loop.h"

namespace kelvarin::qt {

class QtEventLoop final : public EventLoop {
public:
    explicit QtEventLoop(Deliveries deliveries);  // on the thread whose event loop delivers
    ~QtEventLoop();

    void StartTimer(TimerId id, uint32_t ms) override;
    void StopTimer(TimerId id) override;
    double Clock() override;
    void WatchSocket(tcp::SocketHandle socket, Readiness readiness) override;
    void UnwatchSocket(tcp::SocketHandle socket) override;
    void PostJob(Job job) override;

    // No timer and no socket is reported any more.
    void StopAll();

private:
    Deliveries deliveries_;
    std::array<QTimer, kTimerCount> timers_;
    QElapsedTimer clock_;
    std::map<tcp::SocketHandle, std::unique_ptr<QSocketNotifier>> watched_;
    QObject jobs_;  // posted jobs run in its thread; those still queued when it goes are dropped
};

}  // namespace kelvarin::qt
