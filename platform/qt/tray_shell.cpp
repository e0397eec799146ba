#include "platform/qt/tray_shell.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QStyleHints>
#include <cstring>
#include <utility>

namespace kelvarin::qt {
namespace {

bool IsWidgetOfClass(QObject* object, const char* className) {
    return object->isWidgetType() && std::strcmp(object->metaObject()->className(), className) == 0;
}

Point ScreenPoint(QPoint p) { return {p.x(), p.y()}; }

}  // namespace

TrayShell::TrayShell(QIcon icon, Send send, int noticeShownMs)
    : programIcon_(std::move(icon)),
      send_(std::move(send)),
      noticeShownMs_(noticeShownMs),
      item_({[this](MenuEntryId id) {
                 if (added_) send_(MenuEntryChosen{id, MenuSource::TrayDrawn});
             },
             // The program itself asked for: what a double click on the icon does.
             [this] { Post(RestoreRequested{}); },
             [this](QPoint at) {
                 Post(MenuRequested{MouseButton::Right, ScreenPoint(at)});
             },
             [this] {
                 // The new tray knows no items: the icon is to be added anew.
                 item_.Hide();
                 added_ = false;
                 Post(ShellRestarted{});
             }}),
      notifications_([this](NoticeEndReason how) { EndNotice(how); }),
      clicks_([this](const TrayEvent& event) { Post(event); }, QApplication::doubleClickInterval(),
              QGuiApplication::styleHints()->mouseDoubleClickDistance()) {
    noticeTimeout_.setSingleShot(true);
    // A coarse timer may fire 5% early or late; the end is due at the shown time.
    noticeTimeout_.setTimerType(Qt::PreciseTimer);
    connect(&noticeTimeout_, &QTimer::timeout, this, [this] {
        notifications_.Close();
        EndNotice(NoticeEndReason::TimedOut);
    });
    connect(&icon_, &QSystemTrayIcon::messageClicked, this, [this] { EndNotice(NoticeEndReason::Clicked); });
    qApp->installEventFilter(this);
}

TrayShell::~TrayShell() { qApp->removeEventFilter(this); }

// A StatusNotifierItem tray where there is one (as Qt itself prefers it), else an XEmbed tray, else none.
bool TrayShell::Add(const QString& toolTip, std::vector<MenuLine> menu) {
    if (added_) return false;
    item_.SetMenu(std::move(menu));
    if (StatusNotifierItem::TrayPresent()) {
        if (!item_.Show(programIcon_, toolTip)) return false;
        kind_ = Kind::StatusNotifier;
    } else {
        if (!QSystemTrayIcon::isSystemTrayAvailable()) return false;
        kind_ = Kind::XEmbed;
        icon_.setIcon(programIcon_);
        icon_.setToolTip(toolTip);
        icon_.show();
    }
    added_ = true;
    return true;
}

void TrayShell::Remove() {
    if (!added_) return;
    EndNotice(NoticeEndReason::Replaced);  // the notice goes with its icon
    Clear();
}

void TrayShell::Clear() {
    added_ = false;
    noticeOpen_ = false;
    noticeTimeout_.stop();
    notifications_.Close();
    item_.Hide();
    icon_.hide();
    kind_ = Kind::None;
}

void TrayShell::SetMenu(std::vector<MenuLine> menu) { item_.SetMenu(std::move(menu)); }

bool TrayShell::ShowNotice(const QString& title, const QString& text) {
    if (!added_) return false;
    if (kind_ == Kind::StatusNotifier) {
        if (!notifications_.Show(title, text, noticeShownMs_)) {
            // No notification service: no notice, and none still showing.
            noticeOpen_ = false;
            noticeTimeout_.stop();
            return false;
        }
    } else {
        icon_.showMessage(title, text, QSystemTrayIcon::Information, noticeShownMs_);
    }
    // A new notice takes the place of one still showing; its end is the one reported.
    noticeOpen_ = true;
    noticeTimeout_.start(noticeShownMs_);
    return true;
}

void TrayShell::EndNotice(NoticeEndReason how) {
    if (!noticeOpen_) return;
    noticeOpen_ = false;
    noticeTimeout_.stop();
    Post(NoticeEnded{how});
}

bool TrayShell::eventFilter(QObject* watched, QEvent* event) {
    if (IsWidgetOfClass(watched, "QSystemTrayIconSys")) return TakeIconMouseEvent(event);
    if (IsWidgetOfClass(watched, "QBalloonTip")) WatchBalloonWindow(event->type());
    if (kind_ == Kind::XEmbed) WatchPressOnMenuOverIcon(watched, event);
    return false;
}

// The XEmbed icon: the buttons as the tray sees them, before Qt folds them into "activated".
bool TrayShell::TakeIconMouseEvent(QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick) {
        return false;
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint at = mouse->globalPosition().toPoint();
    if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
        clicks_.LeftPress(at, mouse->timestamp());
    } else if (type == QEvent::MouseButtonDblClick && mouse->button() == Qt::LeftButton) {
        clicks_.LeftDoubleClick(mouse->timestamp());
    } else if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::RightButton) {
        clicks_.RightRelease(at);
    }
    return true;
}

// While the menu is open it holds the pointer: a press on the icon reaches the menu's window, which closes the
// menu, and Qt's double click after it goes to the menu.
void TrayShell::WatchPressOnMenuOverIcon(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    const bool press = type == QEvent::MouseButtonPress && watched->isWindowType() &&
                       qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr;
    const bool doubleClick = type == QEvent::MouseButtonDblClick && qobject_cast<QMenu*>(watched) != nullptr;
    if (!press && !doubleClick) return;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton || !icon_.geometry().contains(mouse->globalPosition().toPoint())) return;
    if (press) {
        clicks_.LeftPressOverIconOnMenu(mouse->globalPosition().toPoint(), mouse->timestamp());
    } else {
        clicks_.LeftDoubleClick(mouse->timestamp());
    }
}

// An XEmbed balloon is a Qt window: when it goes (its own timer, its close button), the notice timed out.
// A click on it hides it first and reports the click right after, so the end is judged once that has run.
void TrayShell::WatchBalloonWindow(QEvent::Type type) {
    if (type == QEvent::Show) ++balloonWindowsShown_;
    if (type != QEvent::Hide) return;
    const unsigned hidden = balloonWindowsShown_;
    QMetaObject::invokeMethod(
        this,
        [this, hidden] {
            // A newer balloon window replaced this one: that one's end is still to come.
            if (hidden == balloonWindowsShown_) EndNotice(NoticeEndReason::TimedOut);
        },
        Qt::QueuedConnection);
}

// A click that arrives once the icon is gone (a tray's late second or third activation) is dropped, as it
// would be for a tray that had taken the icon away.
void TrayShell::Post(const TrayEvent& event) {
    const bool click = std::holds_alternative<MenuRequested>(event) || std::holds_alternative<RestoreRequested>(event);
    QMetaObject::invokeMethod(
        this,
        [this, event, click] {
            if (click && !added_) return;
            send_(event);
        },
        Qt::QueuedConnection);
}

}  // namespace kelvarin::qt
