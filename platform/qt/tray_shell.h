// The shell's notification area on Qt: the tray record's messages carried out on the desktop's tray, and what
// the user does with the icon and its balloon sent back as the shell's callback events.
//
// StatusNotifierItem trays (KDE Plasma, GNOME with the AppIndicator extension, waybar, xfce, lxqt; the only
// kind on Wayland) get an item of our own on the session bus, with the menu exported for the tray to draw and
// balloons as desktop notifications, whose end comes back. Without such a tray, XEmbed trays (icewm, trayer,
// older xfce and lxqt) embed a window of QSystemTrayIcon's: its presses, releases and double clicks are taken
// here before Qt turns them into "activated", and the balloon is a Qt window whose closing can be seen.
// Whatever the tray cannot report, the end of a balloon by its timeout is reported here, after the shown time.
// With neither kind of tray, the icon cannot be added.
#pragma once

#include <QEvent>
#include <QIcon>
#include <QObject>
#include <QPoint>
#include <QSystemTrayIcon>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/qt/desktop_notifications.h"
#include "platform/qt/status_notifier_item.h"
#include "platform/qt/tray_clicks.h"
#include "platform/qt/tray_record.h"

namespace kelvarin::qt {

// How long a balloon stays, whatever the record asks: the shell's bounds.
inline constexpr uint32_t kBalloonShortestMs = 10000;
inline constexpr uint32_t kBalloonLongestMs = 30000;

class TrayShell final : public QObject {
public:
    using IconLookup = std::function<QIcon(uint32_t handle)>;
    // The record's callback message and the event (513, 1028 ...); for a press, where the pointer was.
    using Callback = std::function<void(uint32_t message, uint32_t event, std::optional<QPoint> pressedAt)>;

    // What a tray that draws the menu needs of the program, and what it reports beyond clicks.
    struct Hooks {
        std::function<std::vector<PopupItem>()> menuItems;
        std::function<void(int index)> menuChosen;
        std::function<void()> trayRestarted;  // the tray came back without our icon
    };
    enum class Kind { None, StatusNotifier, XEmbed };

    TrayShell(IconLookup icons, Callback callback, Hooks hooks = {});
    ~TrayShell() override;
    TrayShell(const TrayShell&) = delete;
    TrayShell& operator=(const TrayShell&) = delete;

    // One Shell_NotifyIcon call; false where the shell would refuse it.
    bool Notify(uint32_t message, const TrayRecord& record);
    // Takes the icon away at once, as the program ends.
    void Remove();

    // The menu's lines may have changed: a tray that draws it hears of it.
    void RefreshMenu();

    [[nodiscard]] bool IconAdded() const { return added_; }
    [[nodiscard]] Kind TrayKind() const { return kind_; }
    [[nodiscard]] StatusNotifierItem& Item() { return item_; }
    [[nodiscard]] bool BalloonShowing() const { return balloonOpen_; }
    [[nodiscard]] QSystemTrayIcon& Icon() { return icon_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool AddIcon(const TrayRecord& record);
    void Apply(const TrayRecord& record);
    bool ShowBalloon(const TrayRecord& record);
    void EndBalloon(uint32_t event);
    bool TakeIconMouseEvent(QEvent* event);
    void WatchBalloonWindow(QEvent::Type type);
    void Post(uint32_t event, std::optional<QPoint> pressedAt);

    IconLookup icons_;
    Callback callback_;
    Hooks hooks_;
    Kind kind_ = Kind::None;
    QSystemTrayIcon icon_;
    StatusNotifierItem item_;
    DesktopNotifications notifications_;
    TrayClicks clicks_;
    QTimer balloonTimeout_;
    uint32_t callbackMessage_ = 0;
    bool added_ = false;
    bool balloonOpen_ = false;
    unsigned balloonWindowsShown_ = 0;
};

}  // namespace kelvarin::qt
