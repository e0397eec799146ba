// Balloons as desktop notifications (org.freedesktop.Notifications), for trays that have no balloons of their
// own, with the program's icon by its theme name and as an image. The notification's end comes back as the notice's
// end: expired (1) as timed out, dismissed by the user (2) as dismissed, its default action (a click on it) as clicked,
// closed by a call (3) or for no reason (4) as replaced.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "core/tray/tray_events.h"
#include "platform/qt/notification_image.h"

namespace kelvarin::qt {

class DesktopNotifications final : public QObject {
    Q_OBJECT

public:
    // `ended` hears how the notification shown last ended.
    explicit DesktopNotifications(std::function<void(NoticeEndReason how)> ended);

    // Shows the notice, replacing the one still showing; false when no notification service took it.
    bool Show(const QString& title, const QString& text, int timeoutMs);
    // Takes the notice away; its end is not reported.
    void Close();

private Q_SLOTS:
    void NotificationClosed(uint id, uint reason);
    void ActionInvoked(uint id, const QString& action);

private:
    void End(uint id, NoticeEndReason how);

    std::function<void(NoticeEndReason)> ended_;
    NotificationImage image_;
    uint shown_ = 0;  // the id of the notification showing, 0 for none
};

}  // namespace kelvarin::qt
