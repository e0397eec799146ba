#include "platform/qt/event_sources.h"

#include <utility>

namespace kelvarin::qt {

EventSources::EventSources(std::function<void(TimerId)> timerFired, std::function<void(tcp::SocketHandle)> socketReady)
    : socketReady_(std::move(socketReady)) {
    for (std::size_t i = 0; i < kTimerCount; ++i) {
        QTimer& timer = timers_[i];
        timer.setSingleShot(true);
        // A coarse timer may fire 5% early: the TV's 200 ms reply window would be cut short.
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, [timerFired, id = static_cast<TimerId>(i)] { timerFired(id); });
    }
}

EventSources::~EventSources() { StopAll(); }

void EventSources::StartTimer(TimerId id, uint32_t ms) {
    timers_[static_cast<std::size_t>(id)].start(static_cast<int>(ms));
}

void EventSources::StopTimer(TimerId id) { timers_[static_cast<std::size_t>(id)].stop(); }

void EventSources::Watch(tcp::SocketHandle socket) {
    if (watched_.contains(socket)) return;
    auto notifier = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, [this, socket] { socketReady_(socket); });
    watched_.emplace(socket, std::move(notifier));
}

void EventSources::Unwatch(tcp::SocketHandle socket) {
    const auto found = watched_.find(socket);
    if (found == watched_.end()) return;
    // It may be the one whose report is running: it goes once that has returned.
    found->second->setEnabled(false);
    found->second.release()->deleteLater();
    watched_.erase(found);
}

void EventSources::StopAll() {
    for (QTimer& timer : timers_) timer.stop();
    while (!watched_.empty()) Unwatch(watched_.begin()->first);
}

}  // namespace kelvarin::qt
