#include "platform/qt/dbus_menu.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QMetaObject>
#include <utility>

#include "platform/qt/latin1.h"

namespace kelvarin::qt {

QString MenuLabel(const std::string& caption) {
    const QString text = FromLatin1(caption);
    QString label;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == '_') {
            label += QStringLiteral("__");
        } else if (c == '&' && i + 1 < text.size() && text[i + 1] == '&') {
            label += '&';
            ++i;
        } else if (c == '&') {
            label += '_';
        } else {
            label += c;
        }
    }
    return label;
}

DBusMenu::DBusMenu(Lines lines, std::function<void(int)> chosen)
    : lines_(std::move(lines)), chosen_(std::move(chosen)) {
    RegisterMenuTypes();
}

bool DBusMenu::Refresh() {
    const std::vector<PopupItem> items = lines_ ? lines_() : std::vector<PopupItem>{};
    bool sameShape = items.size() == items_.size();
    for (std::size_t i = 0; sameShape && i < items.size(); ++i) sameShape = items[i].separator == items_[i].separator;
    MenuItemPropertiesList changed;
    for (std::size_t i = 0; sameShape && i < items.size(); ++i) {
        const PopupItem& was = items_[i];
        const PopupItem& now = items[i];
        if (was.caption == now.caption && was.enabled == now.enabled && was.isDefault == now.isDefault) continue;
        changed.push_back({static_cast<int>(i) + 1, {}});
    }
    items_ = items;
    if (!sameShape) {
        ++revision_;
        emit LayoutUpdated(revision_, 0);
        return true;
    }
    if (changed.isEmpty()) return false;
    for (MenuItemProperties& item : changed) item.properties = Properties(item.id, {});
    ++revision_;
    emit ItemsPropertiesUpdated(changed, {});
    return true;
}

QVariantMap DBusMenu::Properties(int id, const QStringList& names) const {
    QVariantMap all;
    if (id == 0) {
        all.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
    } else {
        const PopupItem& item = items_[static_cast<std::size_t>(id - 1)];
        if (item.separator) {
            all.insert(QStringLiteral("type"), QStringLiteral("separator"));
        } else {
            all.insert(QStringLiteral("label"), MenuLabel(item.caption));
            all.insert(QStringLiteral("enabled"), item.enabled);
        }
    }
    if (names.isEmpty()) return all;
    QVariantMap asked;
    for (const QString& name : names) {
        if (all.contains(name)) asked.insert(name, all.value(name));
    }
    return asked;
}

uint DBusMenu::GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames, MenuLayoutItem& layout) {
    Refresh();
    if (!Known(parentId)) {
        sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("No menu item %1").arg(parentId));
        return revision_;
    }
    layout = {parentId, Properties(parentId, propertyNames), {}};
    // Only the root has children, and they have none: any depth but 0 gives them all.
    if (parentId == 0 && recursionDepth != 0) {
        for (std::size_t i = 0; i < items_.size(); ++i) {
            const int id = static_cast<int>(i) + 1;
            layout.children.push_back({id, Properties(id, propertyNames), {}});
        }
    }
    return revision_;
}

MenuItemPropertiesList DBusMenu::GetGroupProperties(const QList<int>& ids, const QStringList& propertyNames) {
    MenuItemPropertiesList result;
    for (const int id : ids) {
        if (Known(id)) result.push_back({id, Properties(id, propertyNames)});
    }
    return result;
}

QDBusVariant DBusMenu::GetProperty(int id, const QString& name) {
    const QVariantMap properties = Known(id) ? Properties(id, {name}) : QVariantMap();
    if (!properties.contains(name)) {
        sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("No property %1 on menu item %2").arg(name).arg(id));
        return QDBusVariant(QVariant(0));
    }
    return QDBusVariant(properties.value(name));
}

bool DBusMenu::Clicked(int id, const QString& eventId) {
    if (id <= 0 || !Known(id)) return false;
    if (eventId != QLatin1String("clicked")) return true;
    const PopupItem& item = items_[static_cast<std::size_t>(id - 1)];
    if (item.separator || !item.enabled) return true;
    // The entry runs from the event loop: it may wait for the TV or a notice, and the tray waits for no reply.
    QMetaObject::invokeMethod(
        this, [this, index = id - 1] { chosen_(index); }, Qt::QueuedConnection);
    return true;
}

void DBusMenu::Event(int id, const QString& eventId, const QDBusVariant& /*data*/, uint /*timestamp*/) {
    if (!Clicked(id, eventId)) sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("No menu item %1").arg(id));
}

QList<int> DBusMenu::EventGroup(const MenuEventList& events) {
    QList<int> idErrors;
    for (const MenuEvent& event : events) {
        if (!Clicked(event.id, event.eventId)) idErrors.push_back(event.id);
    }
    return idErrors;
}

// The tray is about to draw the menu: it gets the lines as they are now.
bool DBusMenu::AboutToShow(int /*id*/) { return Refresh(); }

QList<int> DBusMenu::AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors) {
    const bool changed = Refresh();
    QList<int> updatesNeeded;
    for (const int id : ids) {
        if (!Known(id)) {
            idErrors.push_back(id);
        } else if (changed) {
            updatesNeeded.push_back(id);
        }
    }
    return updatesNeeded;
}

}  // namespace kelvarin::qt
