// The shell's notification area on Qt: the tray record's messages carried out with QSystemTrayIcon, and what
// the user does with the icon and its balloon sent back as the shell's callback events.
//
// XEmbed trays (icewm, trayer, xfce, lxqt) embed a window of Qt's own: its presses, releases and double
// clicks are taken here before Qt turns them into "activated", and the balloon is a Qt window whose closing
// can be seen. StatusNotifierItem trays (KDE, GNOME with the AppIndicator extension) only say "activated" and
// "context menu" over D-Bus, and a balloon becomes a desktop notification of which only a click comes back.
// Whatever the tray cannot report, the end of a balloon by its timeout is reported here, after the shown time.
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

    TrayShell(IconLookup icons, Callback callback);
    ~TrayShell() override;
    TrayShell(const TrayShell&) = delete;
    TrayShell& operator=(const TrayShell&) = delete;

    // One Shell_NotifyIcon call; false where the shell would refuse it.
    bool Notify(uint32_t message, const TrayRecord& record);
    // Takes the icon away at once, as the program ends.
    void Remove();

    [[nodiscard]] bool IconAdded() const { return added_; }
    [[nodiscard]] bool BalloonShowing() const { return balloonOpen_; }
    [[nodiscard]] QSystemTrayIcon& Icon() { return icon_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Apply(const TrayRecord& record);
    void ShowBalloon(const TrayRecord& record);
    void EndBalloon(uint32_t event);
    bool TakeIconMouseEvent(QEvent* event);
    void WatchBalloonWindow(QEvent::Type type);
    void Post(uint32_t event, std::optional<QPoint> pressedAt);

    IconLookup icons_;
    Callback callback_;
    QSystemTrayIcon icon_;
    TrayClicks clicks_;
    QTimer balloonTimeout_;
    uint32_t callbackMessage_ = 0;
    bool added_ = false;
    bool balloonOpen_ = false;
    unsigned balloonWindowsShown_ = 0;
};

}  // namespace kelvarin::qt
