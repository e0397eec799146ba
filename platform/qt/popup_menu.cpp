/*
 * Turns the core's menu lines into a QMenu, places it on the screen and reports the entry chosen.
 * Open() rebuilds the menu only when the lines differ from `drawn_`, and returns while the menu is
 * still showing. The id that FillMenu stores in each action comes back through the triggered
 * signal.
 */
#include "platform/qt/popup_menu.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <utility>

#include "platform/qt/latin1.h"

namespace kelvarin::qt {

void FillMenu(QMenu& menu, const std::vector<MenuLine>& lines) {
    for (const MenuLine& line : lines) {
        QAction* action = line.separator ? menu.addSeparator() : menu.addAction(FromLatin1(line.caption));
        action->setData(static_cast<int>(line.id));
        action->setEnabled(line.enabled && !line.separator);
        if (line.isTitle) {
            QFont bold = menu.font();
            bold.setBold(true);
            action->setFont(bold);
            menu.setDefaultAction(action);
        }
    }
}

// On a 1920 x 1080 screen at 0,0, a 200 x 300 menu for a pointer at 1900,1000 would span x 1800 to
// 2000, so x becomes 1720; its bottom would be at 1300, so it opens upwards from y 700.
QPoint PopupOrigin(QPoint pointer, QSize menuSize, QRect screen) {
    int x = pointer.x() - menuSize.width() / 2;
    int y = pointer.y();
    if (y + menuSize.height() > screen.bottom() + 1) y = pointer.y() - menuSize.height();
    // The max comes last: a menu larger than the screen keeps its left and top edges visible.
    x = std::max(std::min(x, screen.right() + 1 - menuSize.width()), screen.left());
    y = std::max(std::min(y, screen.bottom() + 1 - menuSize.height()), screen.top());
    return {x, y};
}

namespace {

// A field added to MenuLine must be compared here too, or a change in it alone would leave the old
// menu standing.
bool SameLines(const std::vector<MenuLine>& a, const std::vector<MenuLine>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const MenuLine& x, const MenuLine& y) {
        return x.id == y.id && x.caption == y.caption && x.separator == y.separator && x.enabled == y.enabled &&
               x.isTitle == y.isTitle;
    });
}

}  // namespace

PopupMenu::PopupMenu(std::function<void(MenuEntryId)> chosen) : chosen_(std::move(chosen)) {
    // The choice is reported once the menu has closed, from the event loop.
    QObject::connect(&menu_, &QMenu::triggered, this, [this](QAction* action) {
        // The id is copied out now, because Open() may have cleared the actions before the queued
        // call runs.
        const auto id = static_cast<MenuEntryId>(action->data().toInt());
        QMetaObject::invokeMethod(
            this, [this, id] { chosen_(id); }, Qt::QueuedConnection);
    });
}

void PopupMenu::Open(const std::vector<MenuLine>& lines, QPoint pointer) {
    if (menu_.isVisible()) menu_.close();
    // The lines change only with the channel mode: the menu is built again only then.
    if (!SameLines(lines, drawn_)) {
        menu_.clear();
        FillMenu(menu_, lines);
        drawn_ = lines;
    }
    const QScreen* screen = QGuiApplication::screenAt(pointer);
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    menu_.popup(PopupOrigin(pointer, menu_.sizeHint(), screen->geometry()));
}

}  // namespace kelvarin::qt
