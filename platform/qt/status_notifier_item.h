// The program's icon on a StatusNotifierItem tray (KDE Plasma, GNOME with the AppIndicator extension, waybar,
// xfce's and lxqt's panels), on the session bus under a name of its own, with its menu beside it.
//
// The item says it is a menu (ItemIsMenu): every one of these trays then draws the exported menu at the icon
// for a left click as for a right one, where an Activate would need a menu of the program's own drawing, which
// Wayland does not allow. Activate still comes where a tray asks for the program itself: GNOME's on a double
// click, which brings the window back; Plasma's, which ignores ItemIsMenu, on every left click, which is
// refused so that Plasma draws the menu instead.
#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QIcon>
#include <QObject>
#include <QPoint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/qt/dbus_menu.h"

namespace kelvarin::qt {

// One image of the icon: (iiay), 32-bit ARGB in network byte order.
struct IconPixmap {
    int width = 0;
    int height = 0;
    QByteArray bytes;
};
using IconPixmapList = QList<IconPixmap>;

// (sa(iiay)ss): icon name, images, title, description.
struct ItemToolTip {
    QString iconName;
    IconPixmapList images;
    QString title;
    QString description;
};

QDBusArgument& operator<<(QDBusArgument& argument, const IconPixmap& pixmap);
const QDBusArgument& operator>>(const QDBusArgument& argument, IconPixmap& pixmap);
QDBusArgument& operator<<(QDBusArgument& argument, const ItemToolTip& toolTip);
const QDBusArgument& operator>>(const QDBusArgument& argument, ItemToolTip& toolTip);

// The icon at the sizes trays draw.
IconPixmapList IconPixmaps(const QIcon& icon);

class StatusNotifierItem final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ Category)
    Q_PROPERTY(QString Id READ Id)
    Q_PROPERTY(QString Title READ Title)
    Q_PROPERTY(QString Status READ Status)
    Q_PROPERTY(int WindowId READ WindowId)
    Q_PROPERTY(QString IconThemePath READ NoName)
    Q_PROPERTY(QDBusObjectPath Menu READ Menu)
    Q_PROPERTY(bool ItemIsMenu READ ItemIsMenu)
    Q_PROPERTY(QString IconName READ NoName)
    Q_PROPERTY(kelvarin::qt::IconPixmapList IconPixmap READ Pixmaps)
    Q_PROPERTY(QString OverlayIconName READ NoName)
    Q_PROPERTY(kelvarin::qt::IconPixmapList OverlayIconPixmap READ NoPixmaps)
    Q_PROPERTY(QString AttentionIconName READ NoName)
    Q_PROPERTY(kelvarin::qt::IconPixmapList AttentionIconPixmap READ NoPixmaps)
    Q_PROPERTY(QString AttentionMovieName READ NoName)
    Q_PROPERTY(kelvarin::qt::ItemToolTip ToolTip READ ToolTip)

public:
    struct Events {
        std::function<void(MenuEntryId id)> menuChosen;  // an entry of the menu the tray drew
        std::function<void()> activated;
        std::function<void(QPoint at)> contextMenu;  // only a tray that cannot draw the menu asks for this
        std::function<void()> trayRestarted;         // a new tray came up; it knows no items yet
    };

    explicit StatusNotifierItem(Events events);
    ~StatusNotifierItem() override;
    StatusNotifierItem(const StatusNotifierItem&) = delete;
    StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

    // Whether a tray that shows these items is on the session bus.
    static bool TrayPresent();

    // Puts the item on the bus and in the tray; false when the tray would not take it.
    bool Show(const QIcon& icon, const QString& toolTip);
    // Takes it out again: the tray drops the item when its name leaves the bus.
    void Hide();
    [[nodiscard]] bool Shown() const { return !service_.isEmpty(); }
    [[nodiscard]] QString Service() const { return service_; }
    void SetIcon(const QIcon& icon);
    void SetToolTip(const QString& toolTip);
    // The menu the tray draws; kept while the item is hidden too.
    void SetMenu(std::vector<MenuLine> lines) { menu_.SetLines(std::move(lines)); }

    [[nodiscard]] QString Category() const { return QStringLiteral("ApplicationStatus"); }
    [[nodiscard]] QString Id() const { return QStringLiteral("kelvarin"); }
    [[nodiscard]] QString Title() const { return QStringLiteral("Kelvarin"); }
    [[nodiscard]] QString Status() const { return QStringLiteral("Active"); }
    [[nodiscard]] int WindowId() const { return 0; }
    [[nodiscard]] QString NoName() const { return {}; }
    [[nodiscard]] QDBusObjectPath Menu() const { return QDBusObjectPath(QString::fromLatin1(kMenuPath)); }
    [[nodiscard]] bool ItemIsMenu() const { return true; }
    [[nodiscard]] IconPixmapList Pixmaps() const { return pixmaps_; }
    [[nodiscard]] IconPixmapList NoPixmaps() const { return {}; }
    [[nodiscard]] ItemToolTip ToolTip() const { return {{}, {}, toolTip_, {}}; }

public Q_SLOTS:
    void Activate(int x, int y);
    void SecondaryActivate(int x, int y);
    void ContextMenu(int x, int y);
    void Scroll(int delta, const QString& orientation);

Q_SIGNALS:
    void NewTitle();
    void NewIcon();
    void NewAttentionIcon();
    void NewOverlayIcon();
    void NewToolTip();
    void NewStatus(const QString& status);

private:
    bool Register();
    [[nodiscard]] bool CallerDrawsTheMenuOnRefusal() const;

    Events events_;
    DBusMenu menu_;
    IconPixmapList pixmaps_;
    QString toolTip_;
    QString service_;
    unsigned shownCount_ = 0;
    QDBusServiceWatcher trayWatcher_;
};

}  // namespace kelvarin::qt

Q_DECLARE_METATYPE(kelvarin::qt::IconPixmap)
Q_DECLARE_METATYPE(kelvarin::qt::ItemToolTip)
