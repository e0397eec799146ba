// The tests' own D-Bus session: a dbus-daemon that ends with the test process, and a StatusNotifierItem tray
// on it where a test wants one, optionally with a notification service for the host's side of that protocol
// (a real server, mako, is met in the Wayland session). Both answer from a thread of their own, as a panel
// would from its own process: the host's calls to them block until answered.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "tests/qt/stand_in_panel.h"

namespace kelvarin::qt::testing {

// Starts the daemon and points DBUS_SESSION_BUS_ADDRESS at it; before the QApplication is made.
void StartPrivateSessionBus();

class TestPanel {
public:
    explicit TestPanel(bool notifications = false);
    ~TestPanel();
    TestPanel(const TestPanel&) = delete;
    TestPanel& operator=(const TestPanel&) = delete;

    // The items registered with the tray, by the names they gave.
    [[nodiscard]] QStringList Items() const;
    // The notifications asked for, as "summary|body|timeout|replaces id", and the ids closed by a call.
    [[nodiscard]] QStringList Notices() const;
    [[nodiscard]] QList<uint> ClosedByCall() const;
    [[nodiscard]] uint LastNotice() const;
    [[nodiscard]] NoticeLooks LastNoticeLooks() const;
    // What the user or the server does with the last notification.
    void Close(uint reason) const;
    void Invoke(const QString& action) const;

    struct Thread;

private:
    std::unique_ptr<Thread> thread_;
};

}  // namespace kelvarin::qt::testing
