#include "platform/qt_power/session_lock_watch.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <utility>

#include "platform/qt_power/logind_bus.h"

namespace kelvarin::qt {

namespace {

const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// The session this program was started in, as pam_systemd tells it; started by the user's service manager
// (outside any session, where asking logind by our pid finds none), "auto": logind's own choice of the
// caller's session or else the user's display session.
QString SessionName() {
    const QString id = qEnvironmentVariable("XDG_SESSION_ID");
    return id.isEmpty() ? QStringLiteral("auto") : id;
}

}  // namespace

SessionLockWatch::SessionLockWatch(std::function<void(PcEvent)> heard) : heard_(std::move(heard)) {}

void SessionLockWatch::Listen(bool on) {
    wanted_ = on;
    if (on && path_.isEmpty()) {
        Find();
        return;
    }
    Subscribe(on);
}

void SessionLockWatch::Find() {
    if (finding_) return;
    QDBusMessage get = QDBusMessage::createMethodCall(logind::kService, logind::kManagerPath, logind::kManager,
                                                      QStringLiteral("GetSession"));
    get << SessionName();
    finding_ = true;
    auto* call = new QDBusPendingCallWatcher(QDBusConnection::systemBus().asyncCall(get), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this, call] { Found(call); });
}

void SessionLockWatch::Found(QDBusPendingCallWatcher* call) {
    finding_ = false;
    call->deleteLater();
    const QDBusPendingReply<QDBusObjectPath> reply = *call;
    // No session (a program outside any login): nothing to hear.
    if (reply.isError()) return;
    path_ = reply.value().path();
    Subscribe(wanted_);
}

void SessionLockWatch::Subscribe(bool on) {
    if (path_.isEmpty()) return;
    logind::ListenTo(path_, logind::kSession, QStringLiteral("Lock"), this, SLOT(HeardLock()), on, lockConnected_);
    logind::ListenTo(path_, logind::kSession, QStringLiteral("Unlock"), this, SLOT(HeardUnlock()), on,
                     unlockConnected_);
    logind::ListenTo(path_, kProperties, QStringLiteral("PropertiesChanged"), this,
                     SLOT(HeardProperties(QString, QVariantMap, QStringList)), on, propertiesConnected_);
}

void SessionLockWatch::HeardLock() { heard_(PcEvent::Locked); }

void SessionLockWatch::HeardUnlock() { heard_(PcEvent::Unlocked); }

void SessionLockWatch::HeardProperties(const QString& interface, const QVariantMap& changed,
                                       const QStringList& /*invalidated*/) {
    if (interface != logind::kSession) return;
    const auto hint = changed.find(QStringLiteral("LockedHint"));
    if (hint == changed.end()) return;
    heard_(hint->toBool() ? PcEvent::Locked : PcEvent::Unlocked);
}

}  // namespace kelvarin::qt
