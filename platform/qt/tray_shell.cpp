#include "platform/qt/tray_shell.h"

#include <QApplication>
#include <QMouseEvent>
#include <algorithm>
#include <cstring>
#include <utility>

#include "core/app/frmMain.h"
#include "platform/qt/latin1.h"

namespace kelvarin::qt {
namespace {

bool IsWidgetOfClass(QObject* object, const char* className) {
    return object->isWidgetType() && std::strcmp(object->metaObject()->className(), className) == 0;
}

QSystemTrayIcon::MessageIcon BalloonIcon(uint32_t infoFlags) {
    switch (infoFlags & 3U) {
        case 1:
            return QSystemTrayIcon::Information;
        case 2:
            return QSystemTrayIcon::Warning;
        case 3:
            return QSystemTrayIcon::Critical;
        default:
            return QSystemTrayIcon::NoIcon;
    }
}

}  // namespace

TrayShell::TrayShell(IconLookup icons, Callback callback, Hooks hooks)
    : icons_(std::move(icons)),
      callback_(std::move(callback)),
      hooks_(std::move(hooks)),
      item_({[this] { return hooks_.menuItems ? hooks_.menuItems() : std::vector<PopupItem>{}; },
             [this](int index) {
                 if (added_ && hooks_.menuChosen) hooks_.menuChosen(index);
             },
             // The program itself asked for: what a double click on the icon does.
             [this] { Post(WM_LBUTTONDBLCLK, std::nullopt); }, [this](QPoint at) { Post(WM_RBUTTONUP, at); },
             [this] {
                 // As after a shell's restart, the icon is to be added anew.
                 item_.Hide();
                 added_ = false;
                 if (hooks_.trayRestarted) hooks_.trayRestarted();
             }}),
      notifications_([this](uint32_t event) { EndBalloon(event); }),
      clicks_([this](uint32_t message, std::optional<QPoint> at) { Post(message, at); },
              QApplication::doubleClickInterval()) {
    balloonTimeout_.setSingleShot(true);
    // A coarse timer may fire 5% early or late; the end is due at the shown time.
    balloonTimeout_.setTimerType(Qt::PreciseTimer);
    connect(&balloonTimeout_, &QTimer::timeout, this, [this] {
        notifications_.Close();
        EndBalloon(NIN_BALLOONTIMEOUT);
    });
    connect(&icon_, &QSystemTrayIcon::messageClicked, this, [this] { EndBalloon(NIN_BALLOONUSERCLICK); });
    qApp->installEventFilter(this);
}

TrayShell::~TrayShell() { qApp->removeEventFilter(this); }

bool TrayShell::Notify(uint32_t message, const TrayRecord& record) {
    if (record.cbSize != NotifyIconData::kSize) return false;
    switch (message) {
        case NIM_ADD:
            if (added_ || !AddIcon(record)) return false;
            added_ = true;
            return true;
        case NIM_MODIFY:
            if (!added_) return false;
            Apply(record);
            return (record.uFlags & NIF_INFO) == 0 || ShowBalloon(record);
        case NIM_DELETE:
            if (!added_) return false;
            EndBalloon(NIN_BALLOONHIDE);  // the balloon goes with its icon
            Remove();
            return true;
        case NIM_SETVERSION:
            // Version 0 (the record's uVersion) is the only event convention this shell speaks.
            return added_ && record.uTimeout == 0;
        default:
            return false;
    }
}

// A StatusNotifierItem tray where there is one (as Qt itself prefers it), else an XEmbed tray, else none.
bool TrayShell::AddIcon(const TrayRecord& record) {
    if ((record.uFlags & NIF_MESSAGE) != 0) callbackMessage_ = record.uCallbackMessage;
    if (StatusNotifierItem::TrayPresent()) {
        const QIcon icon = (record.uFlags & NIF_ICON) != 0 ? icons_(record.hIcon) : QIcon();
        const QString tip = (record.uFlags & NIF_TIP) != 0 ? FromLatin1(record.szTip) : QString();
        if (!item_.Show(icon, tip)) return false;
        kind_ = Kind::StatusNotifier;
        return true;
    }
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return false;
    kind_ = Kind::XEmbed;
    Apply(record);
    return true;
}

void TrayShell::Apply(const TrayRecord& record) {
    if ((record.uFlags & NIF_MESSAGE) != 0) callbackMessage_ = record.uCallbackMessage;
    if (kind_ == Kind::StatusNotifier) {
        if ((record.uFlags & NIF_ICON) != 0) item_.SetIcon(icons_(record.hIcon));
        if ((record.uFlags & NIF_TIP) != 0) item_.SetToolTip(FromLatin1(record.szTip));
        return;
    }
    if ((record.uFlags & NIF_ICON) != 0) icon_.setIcon(icons_(record.hIcon));
    if ((record.uFlags & NIF_TIP) != 0) icon_.setToolTip(FromLatin1(record.szTip));
    if (!icon_.isVisible()) icon_.show();
}

void TrayShell::RefreshMenu() {
    if (added_ && kind_ == Kind::StatusNotifier) item_.RefreshMenu();
}

bool TrayShell::ShowBalloon(const TrayRecord& record) {
    const uint32_t shownMs = std::clamp(record.uTimeout, kBalloonShortestMs, kBalloonLongestMs);
    if (kind_ == Kind::StatusNotifier) {
        if (!notifications_.Show(FromLatin1(record.szInfoTitle), FromLatin1(record.szInfo),
                                 static_cast<int>(shownMs))) {
            // No notification service: no balloon, and none still showing.
            balloonOpen_ = false;
            balloonTimeout_.stop();
            return false;
        }
    } else {
        icon_.showMessage(FromLatin1(record.szInfoTitle), FromLatin1(record.szInfo), BalloonIcon(record.dwInfoFlags),
                          static_cast<int>(shownMs));
    }
    // A new balloon takes the place of one still showing; its end is the one reported.
    balloonOpen_ = true;
    balloonTimeout_.start(static_cast<int>(shownMs));
    return true;
}

void TrayShell::EndBalloon(uint32_t event) {
    if (!balloonOpen_) return;
    balloonOpen_ = false;
    balloonTimeout_.stop();
    Post(event, std::nullopt);
}

void TrayShell::Remove() {
    added_ = false;
    balloonOpen_ = false;
    balloonTimeout_.stop();
    notifications_.Close();
    item_.Hide();
    icon_.hide();
    kind_ = Kind::None;
}

bool TrayShell::eventFilter(QObject* watched, QEvent* event) {
    if (IsWidgetOfClass(watched, "QSystemTrayIconSys")) return TakeIconMouseEvent(event);
    if (IsWidgetOfClass(watched, "QBalloonTip")) WatchBalloonWindow(event->type());
    return false;
}

// The XEmbed icon: the shell's own view of the buttons, before Qt folds them into "activated".
bool TrayShell::TakeIconMouseEvent(QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick) {
        return false;
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
        clicks_.LeftPress(mouse->globalPosition().toPoint());
    } else if (type == QEvent::MouseButtonDblClick && mouse->button() == Qt::LeftButton) {
        clicks_.LeftDoubleClick();
    } else if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::RightButton) {
        clicks_.RightRelease();
    }
    return true;
}

// An XEmbed balloon is a Qt window: when it goes (its own timer, its close button), the balloon timed out.
// A click on it hides it first and reports the click right after, so the end is judged once that has run.
void TrayShell::WatchBalloonWindow(QEvent::Type type) {
    if (type == QEvent::Show) ++balloonWindowsShown_;
    if (type != QEvent::Hide) return;
    const unsigned hidden = balloonWindowsShown_;
    QMetaObject::invokeMethod(
        this,
        [this, hidden] {
            // A newer balloon window replaced this one: that one's end is still to come.
            if (hidden == balloonWindowsShown_) EndBalloon(NIN_BALLOONTIMEOUT);
        },
        Qt::QueuedConnection);
}

// The shell posts its callbacks: they run from the event loop, never inside Qt's own handlers. A click that
// arrives once the icon is gone (a tray's late second or third activation) is dropped, as no shell sends one.
void TrayShell::Post(uint32_t event, std::optional<QPoint> pressedAt) {
    const uint32_t message = callbackMessage_;
    const bool click = event == WM_LBUTTONDOWN || event == WM_LBUTTONDBLCLK || event == WM_RBUTTONUP;
    QMetaObject::invokeMethod(
        this,
        [this, message, event, pressedAt, click] {
            if (click && !added_) return;
            callback_(message, event, pressedAt);
        },
        Qt::QueuedConnection);
}

}  // namespace kelvarin::qt
