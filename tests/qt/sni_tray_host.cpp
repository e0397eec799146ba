// A StatusNotifierItem tray and a notification server on a private D-Bus, for the program's side of both
// protocols on X11: it takes the items that register, draws nothing, and does to them what the driver asks on
// stdin.
//   activate X Y | context X Y   call the item's Activate or ContextMenu
//   choose ID                    the user chose the entry ID (its fixed id) in the tray's drawing of the menu
//   describe                     read the item's ItemIsMenu and Menu properties
//   click-notification           the user clicks the last notification (its "default" action)
//   dismiss-notification         the user dismisses it (NotificationClosed, reason 2)
// Prints "ready", then "item SERVICE" for each registration, "notify SUMMARY|BODY|TIMEOUT" for each
// notification, and "menu-is-item TRUE|FALSE PATH" for "describe".
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QSocketNotifier>
#include <QStringList>
#include <QVariantMap>
#include <cstdio>

#include "tests/qt/stand_in_panel.h"

namespace {

using kelvarin::qt::testing::kServed;

void Say(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

void CallItem(const QString& service, const QString& method, int x, int y) {
    QDBusMessage call = QDBusMessage::createMethodCall(service, QStringLiteral("/StatusNotifierItem"),
                                                       QStringLiteral("org.kde.StatusNotifierItem"), method);
    call << x << y;
    QDBusConnection::sessionBus().asyncCall(call);
}

void Choose(const QString& service, int id) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        service, QStringLiteral("/MenuBar"), QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("Event"));
    call << id << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(QString())) << 0U;
    QDBusConnection::sessionBus().asyncCall(call);
}

void SayWhatTheItemIs(const QString& service) {
    QDBusMessage get =
        QDBusMessage::createMethodCall(service, QStringLiteral("/StatusNotifierItem"),
                                       QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"));
    get << QStringLiteral("org.kde.StatusNotifierItem");
    const QDBusMessage reply = QDBusConnection::sessionBus().call(get, QDBus::Block, 5000);
    const QVariantMap properties = qdbus_cast<QVariantMap>(reply.arguments().value(0).value<QDBusArgument>());
    Say(QStringLiteral("menu-is-item %1 %2")
            .arg(properties.value("ItemIsMenu").toBool() ? "TRUE" : "FALSE",
                 properties.value("Menu").value<QDBusObjectPath>().path()));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    kelvarin::qt::testing::Watcher watcher;
    kelvarin::qt::testing::NotificationServer notifications;
    QObject::connect(&watcher, &kelvarin::qt::testing::Watcher::StatusNotifierItemRegistered,
                     [](const QString& service) { Say("item " + service); });
    notifications.notified = [](const QString& summary, const QString& body, int timeout) {
        Say(QStringLiteral("notify %1|%2|%3").arg(summary, body).arg(timeout));
    };
    if (!bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher, kServed) ||
        !bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &notifications, kServed) ||
        !bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")) ||
        !bus.registerService(QStringLiteral("org.freedesktop.Notifications"))) {
        std::fprintf(stderr, "sni-tray-host: cannot serve on the session bus\n");
        return 1;
    }
    // The item registered last is the one the commands go to.
    const auto item = [&watcher] { return watcher.Items().value(watcher.Items().size() - 1); };
    const auto run = [&](const QStringList& words) {
        if (words.size() == 2 && words[0] == "choose") {
            Choose(item(), words[1].toInt());
        } else if (words.size() == 1 && words[0] == "dismiss-notification") {
            emit notifications.NotificationClosed(notifications.Last(), 2);
        } else if (words.size() == 1 && words[0] == "describe") {
            SayWhatTheItemIs(item());
        } else if (words.size() == 3 && words[0] == "activate") {
            CallItem(item(), "Activate", words[1].toInt(), words[2].toInt());
        } else if (words.size() == 3 && words[0] == "context") {
            CallItem(item(), "ContextMenu", words[1].toInt(), words[2].toInt());
        } else if (words.size() == 1 && words[0] == "click-notification") {
            emit notifications.ActionInvoked(notifications.Last(), QStringLiteral("default"));
        }
    };
    // Lines may come several to a read.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char chunk[256];
        const ssize_t n = read(STDIN_FILENO, chunk, sizeof chunk);
        if (n <= 0) {
            QCoreApplication::quit();
            return;
        }
        pending.append(chunk, n);
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            run(QString::fromUtf8(pending.left(end)).split(' ', Qt::SkipEmptyParts));
            pending.remove(0, end + 1);
        }
    });
    Say("ready");
    return QCoreApplication::exec();
}
