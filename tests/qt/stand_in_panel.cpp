/*
 * Stands in for a desktop's tray watcher and notification server, recording what the program asks
 * of them. Calls from the bus write the records under a mutex, and the getters return copies taken
 * under the same mutex, so a test can read them from another thread. Signals and the notified
 * callback go out after the lock is released: QMutex is not recursive by default, and a receiver
 * that called a getter would otherwise deadlock.
 */
#include "tests/qt/stand_in_panel.h"

#include <QDBusArgument>
#include <QMutexLocker>

namespace kelvarin::qt::testing {

QStringList Watcher::Items() const {
    QMutexLocker lock(&mutex_);
    return items_;
}

void Watcher::RegisterStatusNotifierItem(const QString& service) {
    {
        QMutexLocker lock(&mutex_);
        items_.push_back(service);
    }
    emit StatusNotifierItemRegistered(service);
}

void Watcher::RegisterStatusNotifierHost(const QString& /*service*/) {}

QStringList NotificationServer::Notices() const {
    QMutexLocker lock(&mutex_);
    return notices_;
}

QList<uint> NotificationServer::ClosedByCall() const {
    QMutexLocker lock(&mutex_);
    return closedByCall_;
}

uint NotificationServer::Last() const {
    QMutexLocker lock(&mutex_);
    return last_;
}

NoticeLooks NotificationServer::LastLooks() const {
    QMutexLocker lock(&mutex_);
    return lastLooks_;
}

uint NotificationServer::Notify(const QString& /*app*/, uint replaces, const QString& icon, const QString& summary,
                                const QString& body, const QStringList& /*actions*/, const QVariantMap& hints,
                                int timeout) {
    NoticeLooks looks;
    looks.appIcon = icon;
    if (hints.contains(QStringLiteral("image-data"))) {
        // The hint arrives as a D-Bus structure still to be unpacked, so its fields must be read
        // in exactly this order.
        const auto image = hints.value(QStringLiteral("image-data")).value<QDBusArgument>();
        image.beginStructure();
        image >> looks.width >> looks.height >> looks.rowstride >> looks.hasAlpha >> looks.bitsPerSample >>
            looks.channels >> looks.data;
        image.endStructure();
    }
    uint id = 0;
    {
        QMutexLocker lock(&mutex_);
        lastLooks_ = looks;
        notices_.push_back(QStringLiteral("%1|%2|%3|%4").arg(summary, body).arg(timeout).arg(replaces));
        // A replacement keeps the id it names and leaves next_ alone; new ones count up from 1.
        // After two new ones and a replacement of 1, last_ is 1 and the next new one gets 3.
        last_ = replaces != 0 ? replaces : ++next_;
        id = last_;
    }
    if (notified) notified(summary, body, timeout);
    return id;
}

QStringList NotificationServer::GetCapabilities() { return {QStringLiteral("actions"), QStringLiteral("body")}; }

QString NotificationServer::GetServerInformation(QString& vendor, QString& version, QString& specVersion) {
    vendor = QStringLiteral("Kelvarin tests");
    version = QStringLiteral("1");
    specVersion = QStringLiteral("1.2");
    return QStringLiteral("stand-in-panel");
}

void NotificationServer::CloseNotification(uint id) {
    {
        QMutexLocker lock(&mutex_);
        closedByCall_.push_back(id);
    }
    // Reason 3 stands for a notification closed by this call, as opposed to 2, dismissed by the
    // user.
    emit NotificationClosed(id, 3);
}

}  // namespace kelvarin::qt::testing
