#include "platform/qt/popup_menu.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#include "platform/qt/latin1.h"

namespace kelvarin::qt {
namespace {

constexpr uint32_t kRightAlign = 8;  // TPM_RIGHTALIGN

}  // namespace

void FillMenu(QMenu& menu, const std::vector<PopupItem>& items) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        const PopupItem& item = items[i];
        QAction* action = item.separator ? menu.addSeparator() : menu.addAction(FromLatin1(item.caption));
        action->setData(static_cast<int>(i));
        action->setEnabled(item.enabled && !item.separator);
        if (item.isDefault) {
            QFont bold = menu.font();
            bold.setBold(true);
            action->setFont(bold);
            menu.setDefaultAction(action);
        }
    }
}

QPoint PopupOrigin(QPoint pointer, QSize menuSize, QRect screen, uint32_t flags) {
    int x = pointer.x();
    if ((flags & TPM_CENTERALIGN) != 0) {
        x -= menuSize.width() / 2;
    } else if ((flags & kRightAlign) != 0) {
        x -= menuSize.width();
    }
    int y = pointer.y();
    if (y + menuSize.height() > screen.bottom() + 1) y = pointer.y() - menuSize.height();
    x = std::max(std::min(x, screen.right() + 1 - menuSize.width()), screen.left());
    y = std::max(std::min(y, screen.bottom() + 1 - menuSize.height()), screen.top());
    return {x, y};
}

int RunPopupMenu(const std::vector<PopupItem>& items, uint32_t flags, QPoint pointer) {
    QMenu menu;
    FillMenu(menu, items);
    const QScreen* screen = QGuiApplication::screenAt(pointer);
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    const QPoint origin = PopupOrigin(pointer, menu.sizeHint(), screen->geometry(), flags);
    const QAction* chosen = menu.exec(origin);
    return chosen != nullptr ? chosen->data().toInt() : -1;
}

}  // namespace kelvarin::qt
