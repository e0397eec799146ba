/*
 * Gives a test process a D-Bus session bus of its own and, on it, a panel that serves a tray
 * watcher and, if asked, notifications. StartPrivateSessionBus has to run before anything connects
 * to the session bus, because it redirects the process through DBUS_SESSION_BUS_ADDRESS. A
 * TestPanel then runs its services on a second thread with its own event loop, so they can answer
 * while the test's thread is blocked in a call. That thread publishes pointers to its objects
 * before the constructor returns, and the other methods work through them until the destructor
 * ends the thread.
 */
#include "tests/qt/private_bus.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <semaphore>
#include <string>

#include "tests/qt/stand_in_panel.h"

namespace kelvarin::qt::testing {

void StartPrivateSessionBus() {
    // No service directories: nothing on this bus is started on demand (mako would take notifications).
    const std::string config = [] {
        // The process id keeps test programs that run side by side from overwriting each other's
        // file. If the file cannot be written, the path is returned all the same; the daemon then
        // prints no address and the check below aborts.
        std::string path = std::string(std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "/tmp") +
                           "/kelvarin-test-bus-" + std::to_string(getpid()) + ".conf";
        if (FILE* file = std::fopen(path.c_str(), "w")) {
            std::fputs(
                "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>"
                "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n",
                file);
            std::fclose(file);
        }
        return path;
    }();
    int out[2];
    if (pipe(out) != 0) std::abort();
    const pid_t child = fork();
    if (child == 0) {
        // The daemon goes when the test process does, however that ends.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The daemon prints its address to standard output, which is now the pipe that the parent
        // reads.
        dup2(out[1], STDOUT_FILENO);
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) dup2(quiet, STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        const std::string option = "--config-file=" + config;
        // --nofork keeps the daemon in this very process; a fork of it would not inherit the death
        // signal set above.
        execlp("dbus-daemon", "dbus-daemon", option.c_str(), "--nofork", "--print-address",
               static_cast<char*>(nullptr));
        // Reached only if dbus-daemon could not be started. _exit skips the exit handlers copied
        // from the parent, and the closing pipe gives the parent an empty address.
        _exit(127);
    }
    // The parent's copy of the write end must go, or the read loop would wait for ever when the
    // child ends without printing a line.
    close(out[1]);
    std::string address;
    char c = 0;
    while (read(out[0], &c, 1) == 1 && c != '\n') address += c;
    close(out[0]);
    std::remove(config.c_str());  // read by now
    if (address.empty()) {
        std::fprintf(stderr, "dbus-daemon did not start\n");
        std::abort();
    }
    // The 1 replaces an address that is already set, so the tests do not reach the desktop's own
    // bus.
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
}

struct TestPanel::Thread final : QThread {
    bool notifications = false;
    Watcher* watcher = nullptr;
    NotificationServer* server = nullptr;
    // Starts at 0, so the constructor waits until run() has registered its services.
    std::binary_semaphore ready{0};

    void run() override {
        {
            // The connection and the served objects are created inside run(), so they belong to
            // this thread. The inner block ends their lives before disconnectFromBus drops the
            // named connection.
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
            // Released only after the registrations: a host created after the panel finds the
            // watcher already on the bus.
            ready.release();
            exec();
            server = nullptr;
            bus.unregisterService(QStringLiteral("org.kde.StatusNotifierWatcher"));
            bus.unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
            watcher = nullptr;
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("panel"));
    }
};

TestPanel::TestPanel(bool notifications) : thread_(std::make_unique<Thread>()) {
    // Set before start(), because run() reads it to decide whether to serve notifications.
    thread_->notifications = notifications;
    thread_->start();
    thread_->ready.acquire();
}

TestPanel::~TestPanel() {
    thread_->quit();
    thread_->wait();
}

QStringList TestPanel::Items() const { return thread_->watcher->Items(); }
// This and the other notice methods, Close and Invoke included, need a panel made with
// notifications; otherwise `server` is null.
QStringList TestPanel::Notices() const { return thread_->server->Notices(); }
QList<uint> TestPanel::ClosedByCall() const { return thread_->server->ClosedByCall(); }
uint TestPanel::LastNotice() const { return thread_->server->Last(); }
NoticeLooks TestPanel::LastNoticeLooks() const { return thread_->server->LastLooks(); }

void TestPanel::Close(uint reason) const {
    NotificationServer* server = thread_->server;
    // `server` lives in the panel's thread, so the lambda is queued there and this returns before
    // the signal is sent; a test has to wait for its effect. Last() is read when the lambda runs,
    // not when Close is called.
    QMetaObject::invokeMethod(server, [server, reason] { emit server->NotificationClosed(server->Last(), reason); });
}

void TestPanel::Invoke(const QString& action) const {
    NotificationServer* server = thread_->server;
    QMetaObject::invokeMethod(server, [server, action] { emit server->ActionInvoked(server->Last(), action); });
}

}  // namespace kelvarin::qt::testing
