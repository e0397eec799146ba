// The core's timers and watched sockets on Qt's event loop: a single-shot precise timer for each TimerId, a
// read notifier for each watched socket. What comes due is reported from the event loop.
#pragma once

#include <QSocketNotifier>
#include <QTimer>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "core/link/tcp.h"
#include "core/platform.h"

namespace kelvarin::qt {

class EventSources {
public:
    EventSources(std::function<void(TimerId id)> timerFired, std::function<void(tcp::SocketHandle socket)> socketReady);
    ~EventSources();
    EventSources(const EventSources&) = delete;
    EventSources& operator=(const EventSources&) = delete;

    // Starting a timer that runs starts it anew.
    void StartTimer(TimerId id, uint32_t ms);
    void StopTimer(TimerId id);
    // Reports whenever bytes wait on the socket or its peer has closed it, until unwatched; watching it twice
    // is watching it once.
    void Watch(tcp::SocketHandle socket);
    void Unwatch(tcp::SocketHandle socket);
    // Nothing is reported any more.
    void StopAll();

private:
    std::function<void(tcp::SocketHandle)> socketReady_;
    std::array<QTimer, kTimerCount> timers_;
    std::map<tcp::SocketHandle, std::unique_ptr<QSocketNotifier>> watched_;
};

}  // namespace kelvarin::qt
