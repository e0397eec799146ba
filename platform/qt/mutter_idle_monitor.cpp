#include "platform/qt/mutter_idle_monitor.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantList>
#include <utility>

namespace kelvarin::qt {
namespace {

constexpr const char* kService = "org.gnome.Mutter.IdleMonitor";
// The core monitor counts input from every device of the seat. Mutter sends WatchFired to the watch's owner
// alone, so the signal needs no sender named (and no look-up of the name's owner).
constexpr const char* kPath = "/org/gnome/Mutter/IdleMonitor/Core";
constexpr const char* kInterface = "org.gnome.Mutter.IdleMonitor";

QDBusMessage Call(const char* method, const QVariantList& arguments) {
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                                       QString::fromLatin1(kInterface), QString::fromLatin1(method));
    call.setArguments(arguments);
    return call;
}

}  // namespace

MutterIdleMonitor::MutterIdleMonitor(IdleAsk ask) : ask_(std::move(ask)) {
    // Without a session bus a call would never be answered, not even by an error.
    if (!QDBusConnection::sessionBus().isConnected()) {
        ask_.absent();
        return;
    }
    QDBusConnection::sessionBus().connect(QString(), QString::fromLatin1(kPath), QString::fromLatin1(kInterface),
                                          QStringLiteral("WatchFired"), this, SLOT(WatchFired(uint)));
    AddWatch("AddIdleWatch", {QVariant::fromValue(static_cast<qulonglong>(ask_.milliseconds))}, &idleWatch_);
}

MutterIdleMonitor::~MutterIdleMonitor() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.disconnect(QString(), QString::fromLatin1(kPath), QString::fromLatin1(kInterface), QStringLiteral("WatchFired"),
                   this, SLOT(WatchFired(uint)));
    for (uint watch : {idleWatch_, activeWatch_}) {
        if (watch != 0) bus.call(Call("RemoveWatch", {QVariant::fromValue(watch)}), QDBus::NoBlock);
    }
}

void MutterIdleMonitor::AddWatch(const char* method, const QVariantList& arguments, uint* id) {
    auto* answer = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(Call(method, arguments)), this);
    connect(answer, &QDBusPendingCallWatcher::finished, this, [this, answer, id] {
        answer->deleteLater();
        const QDBusPendingReply<uint> reply = *answer;
        if (reply.isValid()) {
            *id = reply.value();
        } else if (id == &idleWatch_) {
            ask_.absent();
        }
    });
}

void MutterIdleMonitor::WatchFired(uint id) {
    if (id == 0) return;
    if (id == idleWatch_) {
        ask_.heard(PcEvent::Idle);
        // The watch for input is one-shot: mutter drops it when it fires.
        if (activeWatch_ == 0) AddWatch("AddUserActiveWatch", {}, &activeWatch_);
    } else if (id == activeWatch_) {
        activeWatch_ = 0;
        ask_.heard(PcEvent::InputAgain);
    }
}

}  // namespace kelvarin::qt
