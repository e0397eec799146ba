// The tray menu offered to a StatusNotifierItem tray over com.canonical.dbusmenu, so that the tray draws it at
// its icon. Item ids are the entries' own ids (MenuEntryId), so that a line added or moved renumbers no other;
// 0 is the root. The format has no bold face, so the title goes out as the disabled line it is.
#pragma once

#include <QDBusContext>
#include <QObject>
#include <QStringList>
#include <functional>
#include <vector>

#include "core/tray/tray_menu.h"
#include "platform/qt/dbus_menu_types.h"

namespace kelvarin::qt {

inline constexpr const char* kMenuPath = "/MenuBar";

// "&" marks the access key in the core's captions, "_" in the menu format's labels.
QString MenuLabel(const std::string& caption);

class DBusMenu final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
    Q_PROPERTY(uint Version READ Version)
    Q_PROPERTY(QString TextDirection READ TextDirection)
    Q_PROPERTY(QString Status READ Status)
    Q_PROPERTY(QStringList IconThemePath READ IconThemePath)

public:
    // `chosen` gets the entry the user clicked, later, from the event loop.
    explicit DBusMenu(std::function<void(MenuEntryId id)> chosen);

    // The menu's lines as they now stand; the tray hears of what changed. Whether anything did.
    bool SetLines(std::vector<MenuLine> lines);

    [[nodiscard]] uint Version() const { return 3; }
    [[nodiscard]] QString TextDirection() const { return QStringLiteral("ltr"); }
    [[nodiscard]] QString Status() const { return QStringLiteral("normal"); }
    [[nodiscard]] QStringList IconThemePath() const { return {}; }

public Q_SLOTS:
    uint GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames,
                   kelvarin::qt::MenuLayoutItem& layout);
    kelvarin::qt::MenuItemPropertiesList GetGroupProperties(const QList<int>& ids, const QStringList& propertyNames);
    QDBusVariant GetProperty(int id, const QString& name);
    void Event(int id, const QString& eventId, const QDBusVariant& data, uint timestamp);
    QList<int> EventGroup(const kelvarin::qt::MenuEventList& events);
    bool AboutToShow(int id);
    QList<int> AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors);

Q_SIGNALS:
    void ItemsPropertiesUpdated(const kelvarin::qt::MenuItemPropertiesList& updatedProps,
                                const kelvarin::qt::MenuItemRemovedPropertiesList& removedProps);
    void LayoutUpdated(uint revision, int parent);
    void ItemActivationRequested(int id, uint timestamp);

private:
    // The line of that id; null for the root and for an id the menu does not hold.
    [[nodiscard]] const MenuLine* Line(int id) const;
    [[nodiscard]] bool Known(int id) const { return id == 0 || Line(id) != nullptr; }
    [[nodiscard]] QVariantMap Properties(int id, const QStringList& names) const;
    bool Clicked(int id, const QString& eventId);

    std::function<void(MenuEntryId)> chosen_;
    std::vector<MenuLine> lines_;
    uint revision_ = 1;
};

}  // namespace kelvarin::qt
