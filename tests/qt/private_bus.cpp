/*
 * Serves a tray watcher, and on request a notification service, from a thread with its own bus
 * connection and event loop. The panel's constructor waits until the services are registered, and
 * its destructor ends the loop and waits for the thread. The served objects live on that thread's
 * stack, and the panel's methods reach them through the pointers the thread publishes.
 */
#include "tests/qt/private_bus.h"

#include <QDBusConnection>
#include <QThread>
#include <cstdlib>
#include <semaphore>

#include "tests/qt/bus_daemon.h"
#include "tests/qt/stand_in_panel.h"

namespace kelvarin::qt::testing {

void StartPrivateSessionBus() { setenv("DBUS_SESSION_BUS_ADDRESS", StartBusDaemon("session").c_str(), 1); }

struct TestPanel::Thread final : QThread {
    bool notifications = false;
    Watcher* watcher = nullptr;
    NotificationServer* server = nullptr;
    std::binary_semaphore ready{0};

    void run() override {
        {
            // A named connection separate from the process's shared session bus, so that it can be
            // closed on its own.
            QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("panel"));
            Watcher served;
            watcher = &served;
            bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &served, kServed);
            bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"));
            NotificationServer notices;
            if (notifications) {
                server = &notices;
                bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &notices, kServed);
                bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
            }
            // Comes after the pointers are set and the names are registered, so both are in place
            // once the constructor's acquire returns.
            ready.release();
            exec();
            server = nullptr;
            bus.unregisterService(QStringLiteral("org.kde.StatusNotifierWatcher"));
            bus.unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
            watcher = nullptr;
        }
        // Outside the inner block, so the served objects and the connection handle are gone by
        // now.
        QDBusConnection::disconnectFromBus(QStringLiteral("panel"));
    }
};

TestPanel::TestPanel(bool notifications) : thread_(std::make_unique<Thread>()) {
    thread_->notifications = notifications;
    thread_->start();
    thread_->ready.acquire();
}

TestPanel::~TestPanel() {
    thread_->quit();
    thread_->wait();
}

QStringList TestPanel::Items() const { return thread_->watcher->Items(); }
// The server exists only for a panel made with notifications; this and the other notice methods
// need one.
QStringList TestPanel::Notices() const { return thread_->server->Notices(); }
QList<uint> TestPanel::ClosedByCall() const { return thread_->server->ClosedByCall(); }
uint TestPanel::LastNotice() const { return thread_->server->Last(); }
NoticeLooks TestPanel::LastNoticeLooks() const { return thread_->server->LastLooks(); }

void TestPanel::Close(uint reason) const {
    NotificationServer* server = thread_->server;
    // The server belongs to the panel's thread, so the call is queued to that loop and this method
    // returns without waiting. Last() is evaluated there, when the signal is sent.
    QMetaObject::invokeMethod(server, [server, reason] { emit server->NotificationClosed(server->Last(), reason); });
}

void TestPanel::Invoke(const QString& action) const {
    NotificationServer* server = thread_->server;
    QMetaObject::invokeMethod(server, [server, action] { emit server->ActionInvoked(server->Last(), action); });
}

}  // namespace kelvarin::qt::testing
