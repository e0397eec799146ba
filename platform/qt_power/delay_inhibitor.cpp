#include "platform/qt_power/delay_inhibitor.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include "platform/qt_power/logind_bus.h"

namespace kelvarin::qt {

void DelayInhibitor::Hold(const QString& what) {
    wanted_ = what;
    if (held_.isValid() && heldWhat_ != what) {
        // The last copy of the descriptor: logind sees it closed and lets the PC go on.
        held_ = QDBusUnixFileDescriptor();
        heldWhat_.clear();
    }
    if (!wanted_.isEmpty() && !held_.isValid() && !asking_) Ask();
}

void DelayInhibitor::Ask() {
    QDBusMessage inhibit = QDBusMessage::createMethodCall(logind::kService, logind::kManagerPath, logind::kManager,
                                                          QStringLiteral("Inhibit"));
    inhibit << wanted_ << QStringLiteral("Kelvarin") << QStringLiteral("Turning the TV off") << QStringLiteral("delay");
    asking_ = true;
    auto* call = new QDBusPendingCallWatcher(QDBusConnection::systemBus().asyncCall(inhibit), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this, call, what = wanted_] { Answered(call, what); });
}

void DelayInhibitor::Answered(QDBusPendingCallWatcher* call, const QString& what) {
    asking_ = false;
    // The reply holds a copy of the descriptor until the call goes.
    call->deleteLater();
    if (what != wanted_) {
        // Asked for what is no longer wanted: the late lock goes with the call.
        if (!wanted_.isEmpty()) Ask();
        return;
    }
    const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *call;
    if (reply.isError() || !reply.value().isValid()) return;
    held_ = reply.value();
    heldWhat_ = what;
}

}  // namespace kelvarin::qt
