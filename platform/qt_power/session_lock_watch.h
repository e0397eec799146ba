// This program's logind session locking and unlocking: its Lock and Unlock signals (what `loginctl
// lock-session` sends the screen locker) and its LockedHint (what the screen locker reports).
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

#include "core/host/pc_power.h"

class QDBusPendingCallWatcher;

namespace kelvarin::qt {

class SessionLockWatch final : public QObject {
    Q_OBJECT

public:
    // `heard` gets Locked and Unlocked, from Qt's event loop.
    explicit SessionLockWatch(std::function<void(PcEvent)> heard);

    // Listens from now on, or no more. The session is looked up once, without waiting, at the first listen.
    void Listen(bool on);

private Q_SLOTS:
    void HeardLock();
    void HeardUnlock();
    void HeardProperties(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);

private:
    void Find();
    void Found(QDBusPendingCallWatcher* call);
    void Subscribe(bool on);

    std::function<void(PcEvent)> heard_;
    bool wanted_ = false;
    bool finding_ = false;
    QString path_;  // the session's object, once found
    bool lockConnected_ = false;
    bool unlockConnected_ = false;
    bool propertiesConnected_ = false;
};

}  // namespace kelvarin::qt
