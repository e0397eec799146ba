#include "platform/qt/event_wait.h"

#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <cmath>

namespace kelvarin::qt {

void WaitForEventsOrTimeout(double seconds) {
    // Rounded up, so that a remainder below a millisecond still sleeps instead of coming back at once.
    const auto ms = std::chrono::milliseconds(static_cast<long long>(std::ceil(seconds * 1000.0)));
    if (ms.count() <= 0) {
        QCoreApplication::processEvents();
        return;
    }
    // The timer is the wake-up: the dispatcher sleeps in poll() until it or any other event is due.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(ms);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

}  // namespace kelvarin::qt
