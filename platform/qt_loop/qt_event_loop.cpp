/*
 * Maps timers, sockets and jobs onto Qt objects, and hands what comes due to the deliveries from
 * the loop. Timers exist for the object's whole life and are only started and stopped, while
 * socket notifiers are made and dropped as watches change. StopAll ends both, but leaves queued
 * jobs alone.
 */
#include "platform/qt_loop/qt_event_loop.h"

#include <QMetaObject>
#include <utility>

namespace kelvarin::qt {

QtEventLoop::QtEventLoop(Deliveries deliveries) : deliveries_(std::move(deliveries)) {
    // The index is the TimerId's value, so ids must run from 0 to kTimerCount - 1.
    for (std::size_t i = 0; i < kTimerCount; ++i) {
        QTimer& timer = timers_[i];
        timer.setSingleShot(true);
        // A coarse timer may fire 5% early: the TV's 200 ms reply window would be cut short.
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout,
                         [this, id = static_cast<TimerId>(i)] { deliveries_.timerFired(id); });
    }
    clock_.start();
}

QtEventLoop::~QtEventLoop() { StopAll(); }

void QtEventLoop::StartTimer(TimerId id, uint32_t ms) {
    // Starting a timer that already runs restarts it with the new time.
    timers_[static_cast<std::size_t>(id)].start(static_cast<int>(ms));
}

void QtEventLoop::StopTimer(TimerId id) { timers_[static_cast<std::size_t>(id)].stop(); }

// Seconds since construction: 1,500,000,000 ns gives 1.5.
double QtEventLoop::Clock() { return static_cast<double>(clock_.nsecsElapsed()) / 1e9; }

void QtEventLoop::WatchSocket(tcp::SocketHandle socket, Readiness readiness) {
    const QSocketNotifier::Type type =
        readiness == Readiness::Readable ? QSocketNotifier::Read : QSocketNotifier::Write;
    if (const auto found = watched_.find(socket); found != watched_.end()) {
        // A socket has one notifier, for one direction: the same readiness again changes nothing,
        // and going from writable to readable replaces it.
        if (found->second->type() == type) return;
        UnwatchSocket(socket);
    }
    auto notifier = std::make_unique<QSocketNotifier>(socket, type);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, [this, socket] { deliveries_.socketReady(socket); });
    watched_.emplace(socket, std::move(notifier));
}

void QtEventLoop::UnwatchSocket(tcp::SocketHandle socket) {
    const auto found = watched_.find(socket);
    if (found == watched_.end()) return;
    // It may be the one whose report is running: it goes once that has returned.
    found->second->setEnabled(false);
    // Released first, or erasing the entry would delete the notifier at once.
    found->second.release()->deleteLater();
    watched_.erase(found);
}

void QtEventLoop::PostJob(Job job) { QMetaObject::invokeMethod(&jobs_, std::move(job), Qt::QueuedConnection); }

void QtEventLoop::StopAll() {
    for (QTimer& timer : timers_) timer.stop();
    while (!watched_.empty()) UnwatchSocket(watched_.begin()->first);
}

}  // namespace kelvarin::qt
