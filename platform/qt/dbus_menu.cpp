/*
 * Serves the tray's menu over D-Bus from one list of lines, which SetLines replaces and the slots
 * read. SetLines compares the new lines with the held ones and signals either a new layout or just
 * the changed properties, raising the revision both ways. Clicks come back through Event or
 * EventGroup to Clicked, which queues the callback. Ids link the two sides: 0 is the root, and
 * others are looked up in the list.
 */
#include "platform/qt/dbus_menu.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QMetaObject>
#include <utility>

#include "platform/qt/latin1.h"

namespace kelvarin::qt {

// "A_B && &Quit" becomes "A__B & _Quit": a doubled & is one literal sign, so both characters are
// consumed, and a literal underscore is doubled.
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

namespace {

// An entry with id 0 would be taken for the root.
int ItemId(const MenuLine& line) { return static_cast<int>(line.id); }

}  // namespace

DBusMenu::DBusMenu(std::function<void(MenuEntryId)> chosen) : chosen_(std::move(chosen)) { RegisterMenuTypes(); }

const MenuLine* DBusMenu::Line(int id) const {
    for (const MenuLine& line : lines_) {
        if (ItemId(line) == id) return &line;
    }
    return nullptr;
}

bool DBusMenu::SetLines(std::vector<MenuLine> lines) {
    // The same ids in the same order count as the same shape; an added, removed or moved line
    // means a new layout.
    bool sameShape = lines.size() == lines_.size();
    for (std::size_t i = 0; sameShape && i < lines.size(); ++i) sameShape = lines[i].id == lines_[i].id;
    MenuItemPropertiesList changed;
    for (std::size_t i = 0; sameShape && i < lines.size(); ++i) {
        const MenuLine& was = lines_[i];
        const MenuLine& now = lines[i];
        if (was.caption == now.caption && was.enabled == now.enabled && was.separator == now.separator &&
            was.isTitle == now.isTitle) {
            continue;
        }
        // The properties are filled in after the move below, because Properties() reads lines_,
        // which still holds the old lines here.
        changed.push_back({ItemId(now), {}});
    }
    lines_ = std::move(lines);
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

// An id that finds no line gets the root's properties, so callers must check Known() first. With
// no names given, all properties are returned; names the item lacks are left out.
QVariantMap DBusMenu::Properties(int id, const QStringList& names) const {
    QVariantMap all;
    if (const MenuLine* line = Line(id)) {
        if (line->separator) {
            all.insert(QStringLiteral("type"), QStringLiteral("separator"));
        } else {
            all.insert(QStringLiteral("label"), MenuLabel(line->caption));
            all.insert(QStringLiteral("enabled"), line->enabled);
        }
    } else {
        all.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
    }
    if (names.isEmpty()) return all;
    QVariantMap asked;
    for (const QString& name : names) {
        if (all.contains(name)) asked.insert(name, all.value(name));
    }
    return asked;
}

uint DBusMenu::GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames, MenuLayoutItem& layout) {
    if (!Known(parentId)) {
        sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("No menu item %1").arg(parentId));
        // The error reply has already gone out, so this value is not sent.
        return revision_;
    }
    layout = {parentId, Properties(parentId, propertyNames), {}};
    // Only the root has children, and they have none: any depth but 0 gives them all.
    if (parentId == 0 && recursionDepth != 0) {
        for (const MenuLine& line : lines_) {
            layout.children.push_back({ItemId(line), Properties(ItemId(line), propertyNames), {}});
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

// False means just that the id is unknown; an event other than a click, or a click on a disabled
// line or separator, is accepted without effect.
bool DBusMenu::Clicked(int id, const QString& eventId) {
    const MenuLine* line = Line(id);
    if (line == nullptr) return false;
    if (eventId != QLatin1String("clicked")) return true;
    if (line->separator || !line->enabled) return true;
    // The choice reaches the program from the event loop, after the tray has had its reply.
    QMetaObject::invokeMethod(
        this, [this, chosen = line->id] { chosen_(chosen); }, Qt::QueuedConnection);
    return true;
}

void DBusMenu::Event(int id, const QString& eventId, const QDBusVariant& /*data*/, uint /*timestamp*/) {
    if (!Clicked(id, eventId)) sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("No menu item %1").arg(id));
}

// One unknown id does not stop the rest of the group.
QList<int> DBusMenu::EventGroup(const MenuEventList& events) {
    QList<int> idErrors;
    for (const MenuEvent& event : events) {
        if (!Clicked(event.id, event.eventId)) idErrors.push_back(event.id);
    }
    return idErrors;
}

// The lines are sent as they change, so the tray never needs to fetch them anew before drawing.
bool DBusMenu::AboutToShow(int /*id*/) { return false; }

// The returned list, of items needing an update, stays empty; unknown ids go in the second out
// argument.
QList<int> DBusMenu::AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors) {
    for (const int id : ids) {
        if (!Known(id)) idErrors.push_back(id);
    }
    return {};
}

}  // namespace kelvarin::qt
