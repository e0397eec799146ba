#include "platform/qt/frame_place.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "core/tray/screen_place.h"

namespace kelvarin::qt {
namespace {

// The size first: one that changed as it is shown would make Qt place the window again, by its client area.
void SettleSize(QWidget& window) {
    window.ensurePolished();
    if (QLayout* layout = window.layout()) layout->activate();
    if (!window.testAttribute(Qt::WA_Resized)) window.adjustSize();
}

}  // namespace

void PlaceFrame(QWidget& window, QPoint frameTopLeft) {
    SettleSize(window);
    // The frame's borders as the window manager drew them when the window was last shown; none before.
    const QPoint borders = window.geometry().topLeft() - window.pos();
    window.winId();  // the native window, to be placed before it is mapped
    // The place asked for is the frame's, and it is asked for even where Qt believes the window is there
    // already: one shown again would otherwise be placed anew by the window manager.
    window.windowHandle()->setFramePosition(frameTopLeft);
    // The widget's own idea of its place, which Qt corrects only when the window manager reports another one;
    // it also keeps a dialog from placing itself.
    window.setGeometry(QRect(frameTopLeft + borders, window.size()));
}

void PlaceOver(QWidget& dialog, const QWidget& owner) {
    SettleSize(dialog);
    QRect frame(QPoint(), dialog.size());
    QRect over;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (owner.isVisible()) {
        over = owner.frameGeometry();
        screen = owner.screen();
        // The same window manager frames the dialog alike.
        frame.adjust(0, 0, over.width() - owner.width(), over.height() - owner.height());
    } else {
        over = screen->availableGeometry();
    }
    frame.moveCenter(over.center());
    const Point topLeft = MoveIntoArea({frame.left(), frame.top()}, frame.width(), frame.height(),
                                       ToScreenRect(screen->availableGeometry()));
    PlaceFrame(dialog, QPoint(topLeft.x, topLeft.y));
}

ScreenRect ToScreenRect(const QRect& rect) {
    return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

}  // namespace kelvarin::qt
