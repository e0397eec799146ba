// What a panel serves on the session bus, for the program's side of both protocols: the watcher of a
// StatusNotifierItem tray and a notification server. Each may be read from another thread than the one it
// answers on.
#pragma once

#include <QByteArray>
#include <QDBusConnection>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

namespace kelvarin::qt::testing {

inline constexpr QDBusConnection::RegisterOptions kServed =
    QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals | QDBusConnection::ExportAllProperties;

// The watcher takes every item that registers; the tray's host is always there.
class Watcher final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ HostRegistered)
    Q_PROPERTY(int ProtocolVersion READ ProtocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ Items)

public:
    [[nodiscard]] bool HostRegistered() const { return true; }
    [[nodiscard]] int ProtocolVersion() const { return 0; }
    // In the order they registered.
    [[nodiscard]] QStringList Items() const;

public Q_SLOTS:
    void RegisterStatusNotifierItem(const QString& service);
    void RegisterStatusNotifierHost(const QString& service);

Q_SIGNALS:
    void StatusNotifierItemRegistered(const QString& service);
    void StatusNotifierItemUnregistered(const QString& service);
    void StatusNotifierHostRegistered();

private:
    mutable QMutex mutex_;
    QStringList items_;
};

// How a notification asked to look: its app_icon, and its image-data hint's fields (all 0 without one).
struct NoticeLooks {
    QString appIcon;
    int width = 0;
    int height = 0;
    int rowstride = 0;
    bool hasAlpha = false;
    int bitsPerSample = 0;
    int channels = 0;
    QByteArray data;
};

class NotificationServer final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    // Hears of each notification asked for, on the thread that serves the bus.
    std::function<void(const QString& summary, const QString& body, int timeout)> notified;

    // The notifications asked for, as "summary|body|timeout|replaces id", and the ids closed by a call.
    [[nodiscard]] QStringList Notices() const;
    [[nodiscard]] QList<uint> ClosedByCall() const;
    [[nodiscard]] uint Last() const;
    [[nodiscard]] NoticeLooks LastLooks() const;

public Q_SLOTS:
    uint Notify(const QString& app, uint replaces, const QString& icon, const QString& summary, const QString& body,
                const QStringList& actions, const QVariantMap& hints, int timeout);
    QStringList GetCapabilities();
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion);
    void CloseNotification(uint id);

Q_SIGNALS:
    void NotificationClosed(uint id, uint reason);
    void ActionInvoked(uint id, const QString& action);

private:
    mutable QMutex mutex_;
    QStringList notices_;
    QList<uint> closedByCall_;
    uint next_ = 0;
    uint last_ = 0;
    NoticeLooks lastLooks_;
};

}  // namespace kelvarin::qt::testing
