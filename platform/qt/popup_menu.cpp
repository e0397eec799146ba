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

QPoint PopupOrigin(QPoint pointer, QSize menuSize, QRect screen) {
    int x = pointer.x() - menuSize.width() / 2;
    int y = pointer.y();
    if (y + menuSize.height() > screen.bottom() + 1) y = pointer.y() - menuSize.height();
    x = std::max(std::min(x, screen.right() + 1 - menuSize.width()), screen.left());
    y = std::max(std::min(y, screen.bottom() + 1 - menuSize.height()), screen.top());
    return {x, y};
}

PopupMenu::PopupMenu(std::function<void(MenuEntryId)> chosen) : chosen_(std::move(chosen)) {}

PopupMenu::~PopupMenu() { delete open_.data(); }

void PopupMenu::Open(const std::vector<MenuLine>& lines, QPoint pointer) {
    if (open_) open_->close();
    auto* menu = new QMenu;
    open_ = menu;
    FillMenu(*menu, lines);
    // A menu goes once it has closed; its choice, if any, is reported after that, from the event loop.
    QObject::connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
    QObject::connect(menu, &QMenu::triggered, menu, [this](QAction* action) {
        const auto id = static_cast<MenuEntryId>(action->data().toInt());
        QMetaObject::invokeMethod(
            this, [this, id] { chosen_(id); }, Qt::QueuedConnection);
    });
    const QScreen* screen = QGuiApplication::screenAt(pointer);
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    menu->popup(PopupOrigin(pointer, menu->sizeHint(), screen->geometry()));
}

}  // namespace kelvarin::qt
