// The desktop's notification area on Qt: the program's icon, its menu for trays that draw it, and notices at
// the icon; what the user does with them comes back as the tray's events.
//
// StatusNotifierItem trays (KDE Plasma, GNOME with the AppIndicator extension, waybar, xfce, lxqt; the only
// kind on Wayland) get an item of our own on the session bus, with the menu exported for the tray to draw and
// notices as desktop notifications, whose end comes back. Without such a tray, XEmbed trays (icewm, trayer,
// older xfce and lxqt) embed a window of QSystemTrayIcon's: its presses, releases and double clicks are taken
// here before Qt turns them into "activated", and the notice is a balloon, a Qt window whose closing can be
// seen. Whatever the tray cannot report, the end of a notice by its timeout is reported here, after the shown
// time. With neither kind of tray, the icon cannot be added.
//
// Every event is posted: it reaches the program from the event loop, never inside the call that caused it.
#pragma once

#include <QEvent>
#include <QIcon>
#include <QObject>
#include <QString>
#include <QSystemTrayIcon>
#include <QTimer>
#include <functional>
#include <vector>

#include "core/tray/tray_events.h"
#include "core/tray/tray_menu.h"
#include "platform/qt/desktop_notifications.h"
#include "platform/qt/status_notifier_item.h"
#include "platform/qt/tray_clicks.h"

namespace kelvarin::qt {

// How long a notice stays when nobody closes it.
inline constexpr int kNoticeShownMs = 30000;

class TrayShell final : public QObject {
public:
    using Send = std::function<void(const TrayEvent& event)>;
    enum class Kind { None, StatusNotifier, XEmbed };

    TrayShell(QIcon icon, Send send, int noticeShownMs = kNoticeShownMs);
    ~TrayShell() override;
    TrayShell(const TrayShell&) = delete;
    TrayShell& operator=(const TrayShell&) = delete;

    // False when there is no tray to hold the icon, or it is there already.
    bool Add(const QString& toolTip, std::vector<MenuLine> menu);
    // The icon goes, and a notice showing with it (its end is reported); nothing when there is no icon.
    void Remove();
    // Takes the icon away at once, as the program ends; nothing more is reported.
    void Clear();
    void SetMenu(std::vector<MenuLine> menu);
    // A notice at the icon, in the place of one still showing; false without an icon or a way to show it.
    bool ShowNotice(const QString& title, const QString& text);

    [[nodiscard]] bool IconAdded() const { return added_; }
    [[nodiscard]] Kind TrayKind() const { return kind_; }
    [[nodiscard]] StatusNotifierItem& Item() { return item_; }
    [[nodiscard]] bool NoticeShowing() const { return noticeOpen_; }
    [[nodiscard]] QSystemTrayIcon& Icon() { return icon_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void EndNotice(NoticeEndReason how);
    bool TakeIconMouseEvent(QEvent* event);
    void WatchPressOnMenuOverIcon(QObject* watched, QEvent* event);
    void WatchBalloonWindow(QEvent::Type type);
    void Post(const TrayEvent& event);

    QIcon programIcon_;
    Send send_;
    int noticeShownMs_;
    Kind kind_ = Kind::None;
    QSystemTrayIcon icon_;
    StatusNotifierItem item_;
    DesktopNotifications notifications_;
    TrayClicks clicks_;
    QTimer noticeTimeout_;
    bool added_ = false;
    bool noticeOpen_ = false;
    unsigned balloonWindowsShown_ = 0;
};

}  // namespace kelvarin::qt
