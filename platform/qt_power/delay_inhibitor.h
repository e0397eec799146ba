// logind's "delay" inhibitor lock: logind holds back the sleep or shutdown it names (up to its
// InhibitDelayMaxSec) until the lock's descriptor is closed.
#pragma once

#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QString>

class QDBusPendingCallWatcher;

namespace kelvarin::qt {

class DelayInhibitor final : public QObject {
    Q_OBJECT

public:
    DelayInhibitor() = default;

    // Holds `what` ("sleep", "shutdown" or "sleep:shutdown") from now on; empty: holds nothing, at once. The
    // lock is asked for without waiting and held once logind answers; a refusal leaves nothing held.
    void Hold(const QString& what);

private:
    void Ask();
    void Answered(QDBusPendingCallWatcher* call, const QString& what);

    QString wanted_;
    QString heldWhat_;
    QDBusUnixFileDescriptor held_;
    bool asking_ = false;
};

}  // namespace kelvarin::qt
