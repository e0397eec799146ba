// Balloons as desktop notifications (org.freedesktop.Notifications), for trays that have no balloons of their
// own. The notification's end comes back as the balloon event a shell would send:
//   expired (1) and dismissed by the user (2) -> 1028, as a shell reports a balloon's timeout or its close box;
//   its default action (a click on it)        -> 1029;
//   closed by a call (3) or for no reason (4) -> 1027, the balloon hidden.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>

namespace kelvarin::qt {

class DesktopNotifications final : public QObject {
    Q_OBJECT

public:
    // `ended` gets the balloon event once the notification shown last has ended.
    explicit DesktopNotifications(std::function<void(uint32_t event)> ended);

    // Shows the notice, replacing the one still showing; false when no notification service took it.
    bool Show(const QString& title, const QString& text, int timeoutMs);
    // Takes the notice away; its end is not reported.
    void Close();

    // The balloon event for a NotificationClosed reason.
    static uint32_t EventForCloseReason(uint reason);

private Q_SLOTS:
    void NotificationClosed(uint id, uint reason);
    void ActionInvoked(uint id, const QString& action);

private:
    void End(uint id, uint32_t event);

    std::function<void(uint32_t)> ended_;
    uint shown_ = 0;  // the id of the notification showing, 0 for none
};

}  // namespace kelvarin::qt
