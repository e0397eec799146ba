#include "platform/qt/desktop_notifications.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QStringList>
#include <QVariantMap>
#include <utility>

#include "platform/qt/program_icon.h"

namespace kelvarin::qt {
namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
// Long enough for the bus to start a service on demand, short enough that a hung one holds no one.
constexpr int kServiceAnswerMs = 5000;
// The size servers draw a notification's icon at.
constexpr int kImageSize = 32;

QDBusMessage Call(const char* method) {
    return QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                          QString::fromLatin1(kService), QString::fromLatin1(method));
}

NoticeEndReason EndReasonForCloseReason(uint reason) {
    switch (reason) {
        case 1:
            return NoticeEndReason::TimedOut;
        case 2:
            return NoticeEndReason::Dismissed;
        default:
            return NoticeEndReason::Replaced;
    }
}

}  // namespace

DesktopNotifications::DesktopNotifications(std::function<void(NoticeEndReason)> ended)
    : ended_(std::move(ended)), image_(NotificationImageOf(ProgramIcon(), kImageSize)) {
    qDBusRegisterMetaType<NotificationImage>();
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.connect(QString::fromLatin1(kService), QString::fromLatin1(kPath), QString::fromLatin1(kService),
                QStringLiteral("NotificationClosed"), this, SLOT(NotificationClosed(uint, uint)));
    bus.connect(QString::fromLatin1(kService), QString::fromLatin1(kPath), QString::fromLatin1(kService),
                QStringLiteral("ActionInvoked"), this, SLOT(ActionInvoked(uint, QString)));
}

bool DesktopNotifications::Show(const QString& title, const QString& text, int timeoutMs) {
    QDBusMessage notify = Call("Notify");
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("kelvarin"));
    // The icon itself beside its theme name, which is not installed where the program runs from a folder.
    hints.insert(QStringLiteral("image-data"), QVariant::fromValue(image_));
    // The "default" action is what a click on the notification invokes.
    notify << QStringLiteral("Kelvarin") << shown_ << QStringLiteral("kelvarin") << title << text
           << QStringList{QStringLiteral("default"), QStringLiteral("Kelvarin")} << hints << timeoutMs;
    const QDBusMessage reply = QDBusConnection::sessionBus().call(notify, QDBus::Block, kServiceAnswerMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        shown_ = 0;
        return false;
    }
    shown_ = reply.arguments().first().toUInt();
    return true;
}

void DesktopNotifications::Close() {
    if (shown_ == 0) return;
    QDBusMessage close = Call("CloseNotification");
    close << shown_;
    shown_ = 0;
    QDBusConnection::sessionBus().call(close, QDBus::NoBlock);
}

void DesktopNotifications::NotificationClosed(uint id, uint reason) { End(id, EndReasonForCloseReason(reason)); }

void DesktopNotifications::ActionInvoked(uint id, const QString& action) {
    if (action == QLatin1String("default")) End(id, NoticeEndReason::Clicked);
}

// Only the notification showing counts: one replaced or closed by us has already been dealt with.
void DesktopNotifications::End(uint id, NoticeEndReason how) {
    if (id == 0 || id != shown_) return;
    shown_ = 0;
    ended_(how);
}

}  // namespace kelvarin::qt
