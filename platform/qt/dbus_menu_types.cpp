/*
 * Writes and reads the menu's structures in D-Bus form, with one pair of operators for each. The
 * fields must go out and come in in the same order, since that order makes the wire signature.
 * RegisterMenuTypes hands the operators to Qt and must run before a value of these types is sent
 * or received.
 */
#include "platform/qt/dbus_menu_types.h"

#include <QDBusMetaType>

namespace kelvarin::qt {

QDBusArgument& operator<<(QDBusArgument& argument, const MenuLayoutItem& item) {
    argument.beginStructure();
    argument << item.id << item.properties;
    // The element type is named up front so that an item without children still sends a typed,
    // empty array.
    argument.beginArray(QMetaType::fromType<QDBusVariant>());
    // A D-Bus signature cannot contain itself, so each child is wrapped in a variant, and writing
    // it runs this operator again until an item has no children.
    for (const MenuLayoutItem& child : item.children) argument << QDBusVariant(QVariant::fromValue(child));
    argument.endArray();
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, MenuLayoutItem& item) {
    argument.beginStructure();
    argument >> item.id >> item.properties;
    item.children.clear();
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        // The variant holds the child still in wire form; the cast runs this operator on it, one
        // call for each level.
        item.children.push_back(qdbus_cast<MenuLayoutItem>(child.variant()));
    }
    argument.endArray();
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const MenuItemProperties& item) {
    argument.beginStructure();
    argument << item.id << item.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, MenuItemProperties& item) {
    argument.beginStructure();
    argument >> item.id >> item.properties;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const MenuItemRemovedProperties& item) {
    argument.beginStructure();
    argument << item.id << item.names;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, MenuItemRemovedProperties& item) {
    argument.beginStructure();
    argument >> item.id >> item.names;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const MenuEvent& event) {
    argument.beginStructure();
    argument << event.id << event.eventId << event.data << event.timestamp;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, MenuEvent& event) {
    argument.beginStructure();
    argument >> event.id >> event.eventId >> event.data >> event.timestamp;
    argument.endStructure();
    return argument;
}

void RegisterMenuTypes() {
    // Qt's D-Bus layer finds a slot's or signal's argument types by the names written in the declaration.
    qRegisterMetaType<MenuItemPropertiesList>("kelvarin::qt::MenuItemPropertiesList");
    // These names are aliases; Qt's own name for such a type is QList<...>, which would not match
    // the text of the declaration.
    qRegisterMetaType<MenuItemRemovedPropertiesList>("kelvarin::qt::MenuItemRemovedPropertiesList");
    qRegisterMetaType<MenuEventList>("kelvarin::qt::MenuEventList");
    qDBusRegisterMetaType<MenuLayoutItem>();
    qDBusRegisterMetaType<MenuItemProperties>();
    qDBusRegisterMetaType<MenuItemPropertiesList>();
    qDBusRegisterMetaType<MenuItemRemovedProperties>();
    qDBusRegisterMetaType<MenuItemRemovedPropertiesList>();
    qDBusRegisterMetaType<MenuEvent>();
    qDBusRegisterMetaType<MenuEventList>();
}

}  // namespace kelvarin::qt
