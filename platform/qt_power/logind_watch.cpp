#include "platform/qt_power/logind_watch.h"

#include <QDBusConnection>
#include <QStringList>
#include <utility>

#include "platform/qt_power/logind_bus.h"

namespace kelvarin::qt {

namespace {

// What the inhibitor names: what is watched of sleep and shutdown, when the watch holds them.
QString HeldBack(const PcWatch& watch) {
    QStringList what;
    if (watch.holdSleep && watch.sleep) what << QStringLiteral("sleep");
    if (watch.holdSleep && watch.shutdown) what << QStringLiteral("shutdown");
    return what.join(u':');
}

}  // namespace

LogindWatch::LogindWatch(std::function<void(PcEvent)> heard) : heard_(std::move(heard)), session_(heard_) {}

void LogindWatch::Watch(const PcWatch& watch) {
    // Nothing asked: the system bus is not even connected to.
    const bool any = watch.sleep || watch.shutdown || watch.lock;
    if (any && !QDBusConnection::systemBus().isConnected()) return;
    logind::ListenTo(logind::kManagerPath, logind::kManager, QStringLiteral("PrepareForSleep"), this,
                     SLOT(PrepareForSleep(bool)), watch.sleep, sleepConnected_);
    logind::ListenTo(logind::kManagerPath, logind::kManager, QStringLiteral("PrepareForShutdown"), this,
                     SLOT(PrepareForShutdown(bool)), watch.shutdown, shutdownConnected_);
    session_.Listen(watch.lock);
    asked_ = HeldBack(watch);
    inhibitor_.Hold(hold_ == Hold::LetGo ? QString() : asked_);
}

void LogindWatch::LetGo() {
    if (hold_ != Hold::AtHand) return;
    hold_ = Hold::LetGo;
    inhibitor_.Hold(QString());
}

void LogindWatch::PrepareForSleep(bool start) {
    if (start) {
        Going(PcEvent::Sleeping);
        return;
    }
    Back();
    heard_(PcEvent::Woke);
}

void LogindWatch::PrepareForShutdown(bool start) {
    // False only when the shutdown did not happen after all.
    if (start) {
        Going(PcEvent::ShuttingDown);
        return;
    }
    Back();
}

void LogindWatch::Going(PcEvent event) {
    hold_ = Hold::AtHand;
    heard_(event);
}

void LogindWatch::Back() {
    // Held again for the next time, before anyone hears of the wake.
    hold_ = Hold::Standing;
    inhibitor_.Hold(asked_);
}

}  // namespace kelvarin::qt
