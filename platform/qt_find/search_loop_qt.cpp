/*
 * Turns Qt's timer and socket signals into calls of the search set by DeliverTo; until one is set,
 * they are dropped. The search in turn arms the one timer and says which sockets to watch, each
 * with a single notifier kept in notifiers_.
 */
#include "platform/qt_find/search_loop_qt.h"

#include <QSocketNotifier>

namespace kelvarin::qt {
namespace {

// A notifier may be unwatched from inside its own signal: it is silenced at once and deleted later.
void Retire(QSocketNotifier* notifier) {
    notifier->setEnabled(false);
    notifier->deleteLater();
}

}  // namespace

QtSearchLoop::QtSearchLoop(QObject* parent) : QObject(parent) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (search_ != nullptr) search_->TimerFired();
    });
    clock_.start();
}

QtSearchLoop::~QtSearchLoop() {
    for (auto& [socket, notifier] : notifiers_) Retire(notifier);
}

// There is one wake-up at a time: a new call restarts the timer and replaces the earlier time.
void QtSearchLoop::WakeAfter(uint32_t ms) { timer_.start(static_cast<int>(ms)); }
void QtSearchLoop::StopWaking() { timer_.stop(); }

void QtSearchLoop::Watch(tcp::SocketHandle socket, discovery::Readiness readiness) {
    const QSocketNotifier::Type type =
        readiness == discovery::Readiness::Readable ? QSocketNotifier::Read : QSocketNotifier::Write;
    if (const auto it = notifiers_.find(socket); it != notifiers_.end()) {
        // Asking again for the same direction keeps the notifier. For the other direction the old
        // one is retired first, so a socket is never watched for reading and writing at once.
        if (it->second->type() == type) return;
        Retire(it->second);
        notifiers_.erase(it);
    }
    auto* notifier = new QSocketNotifier(socket, type, this);
    connect(notifier, &QSocketNotifier::activated, this, [this, socket] {
        if (search_ != nullptr) search_->SocketReady(socket);
    });
    notifiers_[socket] = notifier;
}

// Call this before the socket is closed: the system may give the same number to a new socket, and
// a notifier must not be left on it.
void QtSearchLoop::Unwatch(tcp::SocketHandle socket) {
    const auto it = notifiers_.find(socket);
    if (it == notifiers_.end()) return;
    Retire(it->second);
    notifiers_.erase(it);
}

// Seconds since this loop was made, from a steady clock; 1,500,000,000 ns gives 1.5. Only
// differences between two values mean anything.
double QtSearchLoop::Now() { return static_cast<double>(clock_.nsecsElapsed()) / 1e9; }

}  // namespace kelvarin::qt
