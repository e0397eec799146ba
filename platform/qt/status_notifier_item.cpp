/*
 * Offers the icon to a tray as an object on the session bus and passes the tray's calls on to the
 * callbacks in events_. Show fills the image and tooltip members, then Register exports item and
 * menu, claims a name and tells the watcher; Hide undoes this. A non-empty service_ means shown,
 * and gates the signals and the calls that lead to callbacks. Setters store first and signal
 * afterwards, as NewIcon and NewToolTip carry no data and the tray has to read the property again.
 */
#include "platform/qt/status_notifier_item.h"

#include <unistd.h>

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QFile>
#include <QImage>
#include <QtEndian>
#include <utility>

namespace kelvarin::qt {
namespace {

constexpr const char* kWatcherService = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";
constexpr const char* kItemPath = "/StatusNotifierItem";
// A tray that does not answer within this is taken as none.
constexpr int kTrayAnswerMs = 3000;
// The slots and signals are not marked Q_SCRIPTABLE, so the scriptable flags alone would leave
// them out.
constexpr QDBusConnection::RegisterOptions kExported =
    QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals | QDBusConnection::ExportAllProperties;

}  // namespace

// Field order is the wire format: int, int and QByteArray give (iiay), so writer and reader must
// change together.
QDBusArgument& operator<<(QDBusArgument& argument, const IconPixmap& pixmap) {
    argument.beginStructure();
    argument << pixmap.width << pixmap.height << pixmap.bytes;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, IconPixmap& pixmap) {
    argument.beginStructure();
    argument >> pixmap.width >> pixmap.height >> pixmap.bytes;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const ItemToolTip& toolTip) {
    argument.beginStructure();
    argument << toolTip.iconName << toolTip.images << toolTip.title << toolTip.description;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, ItemToolTip& toolTip) {
    argument.beginStructure();
    argument >> toolTip.iconName >> toolTip.images >> toolTip.title >> toolTip.description;
    argument.endStructure();
    return argument;
}

IconPixmapList IconPixmaps(const QIcon& icon) {
    IconPixmapList list;
    for (const int size : {16, 22, 24, 32, 48}) {
        const QImage image = icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
        if (image.isNull()) continue;
        // The icon may give a smaller image than was asked for, so the size sent is the image's
        // own.
        IconPixmap pixmap{image.width(), image.height(), {}};
        pixmap.bytes.resize(static_cast<qsizetype>(image.width()) * image.height() * 4);
        auto* out = reinterpret_cast<uchar*>(pixmap.bytes.data());
        for (int y = 0; y < image.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            // QRgb is a number in host order; writing it big-endian puts alpha first on every
            // machine: 0xFF102030 becomes FF 10 20 30.
            for (int x = 0; x < image.width(); ++x, out += 4) qToBigEndian<quint32>(row[x], out);
        }
        list.push_back(pixmap);
    }
    return list;
}

StatusNotifierItem::StatusNotifierItem(Events events)
    : events_(std::move(events)), menu_([this](MenuEntryId id) {
          if (Shown()) events_.menuChosen(id);
      }) {
    qDBusRegisterMetaType<IconPixmap>();
    qDBusRegisterMetaType<IconPixmapList>();
    // The property lines name the alias, while the type itself is a QList, so the alias is
    // registered under that spelling.
    qRegisterMetaType<IconPixmapList>("kelvarin::qt::IconPixmapList");
    qDBusRegisterMetaType<ItemToolTip>();
    trayWatcher_.setConnection(QDBusConnection::sessionBus());
    trayWatcher_.setWatchMode(QDBusServiceWatcher::WatchForRegistration);
    trayWatcher_.addWatchedService(QString::fromLatin1(kWatcherService));
    // As a shell's TaskbarCreated: a tray that came back has lost the item.
    connect(&trayWatcher_, &QDBusServiceWatcher::serviceRegistered, this, [this] {
        if (Shown() && events_.trayRestarted) events_.trayRestarted();
    });
}

// The name belongs to the shared session connection, which outlives the item, so it must be given
// back here.
StatusNotifierItem::~StatusNotifierItem() { Hide(); }

bool StatusNotifierItem::TrayPresent() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    QDBusMessage get =
        QDBusMessage::createMethodCall(QString::fromLatin1(kWatcherService), QString::fromLatin1(kWatcherPath),
                                       QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QString::fromLatin1(kWatcherService) << QStringLiteral("IsStatusNotifierHostRegistered");
    const QDBusMessage reply = bus.call(get, QDBus::Block, kTrayAnswerMs);
    // Get wraps the value in a variant. A missing watcher or a timeout comes back as an error
    // message and counts as no tray.
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().first().value<QDBusVariant>().variant().toBool();
}

bool StatusNotifierItem::Show(const QIcon& icon, const QString& toolTip) {
    if (Shown()) return false;
    pixmaps_ = IconPixmaps(icon);
    toolTip_ = toolTip;
    if (!Register()) {
        // Register may fail halfway with service_ already set; without this the item would count
        // as shown.
        Hide();
        return false;
    }
    return true;
}

bool StatusNotifierItem::Register() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // A fresh name each time, so that the tray never mistakes the new item for the one it is dropping.
    service_ = QStringLiteral("org.kde.StatusNotifierItem-%1-%2").arg(getpid()).arg(++shownCount_);
    // The objects come before the name, so whoever sees the name finds them there.
    if (!bus.registerObject(QString::fromLatin1(kItemPath), this, kExported) ||
        !bus.registerObject(QString::fromLatin1(kMenuPath), &menu_, kExported) || !bus.registerService(service_)) {
        return false;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(kWatcherService), QString::fromLatin1(kWatcherPath), QString::fromLatin1(kWatcherService),
        QStringLiteral("RegisterStatusNotifierItem"));
    call << service_;
    return bus.call(call, QDBus::Block, kTrayAnswerMs).type() == QDBusMessage::ReplyMessage;
}

// Works from any state, a half-done Register included. The name is needed to release it, so it is
// cleared last.
void StatusNotifierItem::Hide() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!service_.isEmpty()) bus.unregisterService(service_);
    bus.unregisterObject(QString::fromLatin1(kItemPath));
    bus.unregisterObject(QString::fromLatin1(kMenuPath));
    service_.clear();
}

void StatusNotifierItem::SetIcon(const QIcon& icon) {
    pixmaps_ = IconPixmaps(icon);
    if (Shown()) emit NewIcon();
}

void StatusNotifierItem::SetToolTip(const QString& toolTip) {
    if (toolTip == toolTip_) return;
    toolTip_ = toolTip;
    if (Shown()) emit NewToolTip();
}

// A call that reaches an item already gone (a tray's late click) does nothing.
void StatusNotifierItem::Activate(int /*x*/, int /*y*/) {
    if (!Shown()) return;
    if (CallerDrawsTheMenuOnRefusal()) {
        // Reached only in a call from the bus, which an error reply needs: the check above is
        // false for a direct call.
        sendErrorReply(QDBusError::NotSupported, QStringLiteral("The item is a menu"));
        return;
    }
    events_.activated();
}

// Plasma's tray ignores ItemIsMenu: it activates on a left click, and draws the item's menu only when the
// activation fails. Known by the calling process, as its name on the bus says nothing of what it is.
bool StatusNotifierItem::CallerDrawsTheMenuOnRefusal() const {
    if (!calledFromDBus()) return false;
    const QDBusReply<uint> pid = connection().interface()->servicePid(message().service());
    if (!pid.isValid()) return false;
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid.value()));
    // The kernel ends comm with a newline, hence the trim.
    return comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "plasmashell";
}

// Empty, yet exported, so that a tray's call gets a normal reply and not an unknown-method error.
void StatusNotifierItem::SecondaryActivate(int /*x*/, int /*y*/) {}

void StatusNotifierItem::ContextMenu(int x, int y) {
    if (Shown()) events_.contextMenu({x, y});
}

void StatusNotifierItem::Scroll(int /*delta*/, const QString& /*orientation*/) {}

}  // namespace kelvarin::qt
