// The program on a StatusNotifierItem tray, as the tray meets it over the session bus: the item and its
// properties, the exported menu and what a choice in it does, the tray's activations, and notices as
// notifications. The tray's side of each call is this test's own client.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QDBusReply>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <cstring>
#include <ostream>
#include <string>

#include "core/tray/tray_events.h"
#include "core/tray/tray_menu.h"
#include "platform/qt/dbus_menu.h"
#include "platform/qt/status_notifier_item.h"
#include "tests/qt/host_fixture.h"
#include "tests/qt/private_bus.h"
#include "tools/tvsim/simulated_tv.h"

namespace kelvarin::qt::testing {
namespace {

constexpr const char* kItem = "org.kde.StatusNotifierItem";
constexpr const char* kMenu = "com.canonical.dbusmenu";

// Collects the menu's ItemsPropertiesUpdated signals as a tray receives them.
class SignalLog final : public QObject {
    Q_OBJECT

public:
    // Grows with each signal, so its size also shows whether more was announced than expected.
    MenuItemPropertiesList updated;

public Q_SLOTS:
    // Takes the whole message, and decodes its first argument, the list of changed items with
    // their new properties.
    void ItemsPropertiesUpdated(const QDBusMessage& message) {
        updated += qdbus_cast<MenuItemPropertiesList>(message.arguments().at(0).value<QDBusArgument>());
    }
};

struct OnStatusNotifierTray : ::testing::Test {
    // The order of the members matters: the panel and the TV are there before the host is built,
    // and the host is gone before they are.
    TestPanel panel{true};
    tvsim::SimulatedTv tv;
    HostFixture f;
    // A connection of its own next to the program's, so that calls really cross the bus and come
    // from another sender.
    QDBusConnection tray = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("tray"));
    QString service;

    OnStatusNotifierTray() {
        // Qt D-Bus handles types of one's own only once they are registered, so this comes before
        // SetUp starts the program in the tray.
        RegisterMenuTypes();
        qDBusRegisterMetaType<IconPixmap>();
        qDBusRegisterMetaType<IconPixmapList>();
        qDBusRegisterMetaType<ItemToolTip>();
    }
    // Qt keeps connections by name for the whole process; without this the next test would be
    // handed this one again.
    ~OnStatusNotifierTray() override { QDBusConnection::disconnectFromBus(QStringLiteral("tray")); }
    void SetUp() override {
        f.StartInTray(tv.Port());
        ASSERT_TRUE(f.app.TrayIconShown());
        // Exactly one item, so the first name in the list is certain to be this program's.
        ASSERT_EQ(panel.Items().size(), 1);
        service = panel.Items().first();
    }

    // A call as the tray makes it, answered while the program's event loop runs.
    QDBusMessage Call(const char* path, const char* interface, const char* method, const QVariantList& arguments,
                      const QString& to = {}) {
        // Goes to the item's own service unless the caller names another.
        QDBusMessage call = QDBusMessage::createMethodCall(to.isEmpty() ? service : to, QString::fromLatin1(path),
                                                           QString::fromLatin1(interface), QString::fromLatin1(method));
        call.setArguments(arguments);
        // A blocking call would stop the very event loop that has to answer it.
        QDBusPendingCall pending = tray.asyncCall(call, 5000);
        // Waits a second longer than the call's own limit of 5 s, so that a call without an answer
        // ends as an error reply and not as an unfinished one.
        RunUntil([&pending] { return pending.isFinished(); }, 6.0);
        return pending.reply();
    }
    QVariant ItemProperty(const char* name) {
        const QDBusMessage reply = Call("/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get",
                                        {QString::fromLatin1(kItem), QString::fromLatin1(name)});
        // The value comes wrapped in a D-Bus variant. After an error reply there is none, and the
        // result is an invalid QVariant.
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    }
    MenuLayoutItem Layout() {
        // Asks for the whole tree: from the root, 0, to any depth, -1, and with an empty list of
        // names, which means all properties.
        const QDBusMessage reply = Call(kMenuPath, kMenu, "GetLayout", {0, -1, QStringList()});
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        // The layout is the second value of the reply; the first is the menu's revision number.
        return qdbus_cast<MenuLayoutItem>(reply.arguments().value(1).value<QDBusArgument>());
    }
    QDBusMessage Click(int id) {
        // The event a tray sends for a chosen line: its id, the kind of event, unused data and a
        // time of 0. The reply is returned so that a test can tell a refusal from an accepted
        // click.
        return Call(kMenuPath, kMenu, "Event",
                    {id, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(QString())), 0U});
    }
    QDBusMessage Click(MenuEntryId id) { return Click(static_cast<int>(id)); }
    // Watches for a menu of our own for a while; whether one opened.
    static bool AMenuOpensWithin(double seconds) {
        // Sees only popups of this process, never a menu drawn by a tray. Where none opens it
        // takes the full time, which is what gives the tests for "no menu" their meaning.
        return RunUntil([] { return QApplication::activePopupWidget() != nullptr; }, seconds);
    }
};

TEST_F(OnStatusNotifierTray, TheItemSaysItIsAMenuAndPointsAtIt) {
    EXPECT_TRUE(ItemProperty("ItemIsMenu").toBool());
    EXPECT_EQ(ItemProperty("Menu").value<QDBusObjectPath>().path(), "/MenuBar");
    EXPECT_EQ(ItemProperty("Id").toString(), "kelvarin");
    EXPECT_EQ(ItemProperty("Status").toString(), "Active");
    EXPECT_EQ(ItemProperty("Category").toString(), "ApplicationStatus");
    const auto pixmaps = qdbus_cast<IconPixmapList>(ItemProperty("IconPixmap").value<QDBusArgument>());
    ASSERT_FALSE(pixmaps.isEmpty());
    // Four bytes for each pixel, with nothing between the rows.
    for (const IconPixmap& p : pixmaps) EXPECT_EQ(p.bytes.size(), p.width * p.height * 4);
    // The program's own image, in ARGB with the bytes in network order.
    const IconPixmap& largest = pixmaps.back();
    const QImage image = f.host.Window()
                             .windowIcon()
                             .pixmap(largest.width, largest.height)
                             .toImage()
                             .convertToFormat(QImage::Format_ARGB32);
    const QRgb centre = image.pixel(largest.width / 2, largest.height / 2);
    // The centre pixel's place in the bytes: full rows above it, then half a row, times four. In
    // an image of 32 by 32 that is 4 * (16 * 32 + 16) = 2112.
    const auto* at = reinterpret_cast<const uchar*>(largest.bytes.constData()) +
                     4 * (largest.height / 2 * largest.width + largest.width / 2);
    // Put together byte by byte as A, R, G, B, which gives Qt's colour value whatever the byte
    // order of the machine.
    EXPECT_EQ((uint{at[0]} << 24) | (uint{at[1]} << 16) | (uint{at[2]} << 8) | at[3], centre);
    const auto tip = qdbus_cast<ItemToolTip>(ItemProperty("ToolTip").value<QDBusArgument>());
    EXPECT_TRUE(tip.title.startsWith("Kelvarin 1.0.0 ")) << tip.title.toStdString();
}

TEST_F(OnStatusNotifierTray, TheMenuHasTheLinesByTheirIds) {
    const MenuLayoutItem root = Layout();
    EXPECT_EQ(root.id, 0);
    EXPECT_EQ(root.properties.value("children-display").toString(), "submenu");
    // The core's own list is the measure: the exported menu must have the same lines in the same
    // order.
    const std::vector<MenuLine> lines = f.app.TrayMenu();
    ASSERT_EQ(root.children.size(), static_cast<qsizetype>(lines.size()));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i].caption);
        const MenuLayoutItem& line = root.children[static_cast<qsizetype>(i)];
        EXPECT_EQ(line.id, static_cast<int>(lines[i].id));
        EXPECT_TRUE(line.children.isEmpty());
        // A separator has a type in place of a label, so the checks for caption and state do not
        // apply to it.
        if (lines[i].separator) {
            EXPECT_EQ(line.properties.value("type").toString(), "separator");
            EXPECT_FALSE(line.properties.contains("label"));
            continue;
        }
        EXPECT_EQ(line.properties.value("label").toString(), MenuLabel(lines[i].caption));
        EXPECT_EQ(line.properties.value("enabled").toBool(), lines[i].enabled);
    }
    // Written out as literals, so that a mistake shared by the core's list and the exported menu
    // would still show. An id is not a position: the seventh line has the id 4.
    EXPECT_EQ(root.children[0].id, 1);
    EXPECT_EQ(root.children[0].properties.value("label").toString(), "Kelvarin");
    EXPECT_EQ(root.children[6].id, 4);
    EXPECT_EQ(root.children[6].properties.value("label").toString(), "_3 - Volume Up");
    EXPECT_EQ(root.children[10].id, 7);
    EXPECT_EQ(root.children[10].properties.value("label").toString(), "Current Channel Mode: TV");
}

TEST(MenuLabel, AccessKeysAndUnderscores) {
    // A single & marks the access key, which the tray's menu marks with an underscore. So a real
    // underscore is doubled, && becomes one plain &, and a byte of the core's eight-bit text
    // becomes its Unicode letter.
    EXPECT_EQ(MenuLabel("&3 - Volume Up"), "_3 - Volume Up");
    EXPECT_EQ(MenuLabel("Change &Channel Mode"), "Change _Channel Mode");
    EXPECT_EQ(MenuLabel("snake_case &&more"), "snake__case &more");
    EXPECT_EQ(MenuLabel("Caf\xe9"), QString::fromUtf8("Café"));
}

TEST_F(OnStatusNotifierTray, AStepChosenInTheTraysMenuRunsOnceAndNothingReopens) {
    tv.SetVolume(20);
    // Even after a left press, which makes a step from the program's own menu open it again.
    WhenOpened([] { return QApplication::activePopupWidget(); }, [](QWidget* menu) { menu->close(); });
    // The handler that closes the menu is already waiting, so this press leaves nothing open but
    // the memory of a left click.
    f.host.TrayEventArrived(MenuRequested{MouseButton::Left, {300, 200}});
    ASSERT_TRUE(RunUntil([] { return QApplication::activePopupWidget() == nullptr; }, 5.0));
    const QDBusMessage reply = Click(MenuEntryId::VolumeUp);
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage);
    ASSERT_TRUE(TvReceives(tv, 2, 3));
    // The half second also gives a step that ran twice the time to show in the commands compared
    // next.
    EXPECT_FALSE(AMenuOpensWithin(0.5));
    // The volume set above is 20, and one step makes it 25.
    EXPECT_EQ(tv.Received(), (std::vector<std::string>{"VOLM????", "VOLM025 "}));
    EXPECT_TRUE(f.app.TrayIconShown());
}

TEST_F(OnStatusNotifierTray, TheChannelModesCaptionFollowsInTheTraysMenu) {
    SignalLog log;
    // Connected before the click, or the signal could be sent with nobody listening.
    ASSERT_TRUE(tray.connect(service, QString::fromLatin1(kMenuPath), QString::fromLatin1(kMenu),
                             QStringLiteral("ItemsPropertiesUpdated"), &log,
                             SLOT(ItemsPropertiesUpdated(QDBusMessage))));
    Click(MenuEntryId::ChangeChannelMode);
    ASSERT_TRUE(RunUntil([&log] { return !log.updated.isEmpty(); }, 5.0));
    // One change of mode announces one line, not the whole menu.
    ASSERT_EQ(log.updated.size(), 1);
    EXPECT_EQ(log.updated[0].id, static_cast<int>(MenuEntryId::ChannelModeStatus));
    EXPECT_EQ(log.updated[0].properties.value("label").toString(), "Current Channel Mode: DTV");
    // A tray that fetches the menu afresh must see the same caption as one that followed the
    // signal.
    EXPECT_EQ(Layout().children[10].properties.value("label").toString(), "Current Channel Mode: DTV");
    EXPECT_EQ(tv.Received(), std::vector<std::string>{"IDTV    "});
}

TEST_F(OnStatusNotifierTray, DisabledLinesDoNothingAndUnknownOnesAreRefused) {
    // A click on one of these lines is answered like any other, but it must have no effect.
    for (const MenuEntryId id : {MenuEntryId::Title, MenuEntryId::Separator1, MenuEntryId::ChannelModeStatus,
                                 MenuEntryId::WebsiteFromClipboard}) {
        SCOPED_TRACE(static_cast<int>(id));
        EXPECT_EQ(Click(id).type(), QDBusMessage::ReplyMessage);
    }
    // Ids that belong to no line that can be chosen, the root's 0 among them. They get an error
    // and not a silent reply.
    for (const int id : {0, -1, 18, 100, 109}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(Click(id).type(), QDBusMessage::ErrorMessage);
    }
    // The condition never holds, so this simply runs the event loop for 0.3 s; a command sent late
    // would be seen below.
    RunUntil([] { return false; }, 0.3);
    EXPECT_TRUE(tv.Received().empty());
    EXPECT_TRUE(f.app.TrayIconShown());
}

TEST_F(OnStatusNotifierTray, TheVisualRemoteOpensTheRemoteWindow) {
    EXPECT_EQ(Click(MenuEntryId::VisualRemote).type(), QDBusMessage::ReplyMessage);
    // The host has no remote window until it is first opened, so the pointer is checked on each
    // try.
    ASSERT_TRUE(RunUntil([this] { return f.host.Remote() != nullptr && f.host.Remote()->isVisible(); }, 5.0));
    ASSERT_TRUE(TvReceives(tv, 3));
    // The opening window asks for the power, the volume and the input, in this order.
    EXPECT_EQ(tv.Received(), (std::vector<std::string>{"POWR?   ", "VOLM????", "IAVD?   "}));
    EXPECT_TRUE(f.app.TrayIconShown()) << "the program stays in the tray";
}

TEST_F(OnStatusNotifierTray, ActivationsOfADoubleClickRestoreOnceAndALateOneDoesNothing) {
    // A tray that reports every press sends two or three before the first is answered.
    QList<QDBusPendingCall> calls;
    // Sent one after another without waiting, unlike Call, which would let the program answer each
    // before the next.
    for (int i = 0; i < 3; ++i) {
        calls.push_back(
            tray.asyncCall(QDBusMessage::createMethodCall(service, QStringLiteral("/StatusNotifierItem"),
                                                          QString::fromLatin1(kItem), QStringLiteral("Activate"))
                           << 10 << 10));
    }
    ASSERT_TRUE(RunUntil([this] { return f.host.Window().isVisible(); }));
    // Watches for longer than a double click can last, since a menu held back for a possible
    // second press would open only then. With an interval of 400 ms that is 0.7 s.
    EXPECT_FALSE(AMenuOpensWithin(0.3 + QApplication::doubleClickInterval() / 1000.0));
    EXPECT_FALSE(f.app.TrayIconShown());
    EXPECT_EQ(Call("/StatusNotifierItem", kItem, "Activate", {10, 10}).type(), QDBusMessage::ErrorMessage)
        << "the item has left the bus";
    EXPECT_TRUE(f.host.Window().isVisible());
    // Back to the tray, which registers a new item. The panel's list still has the first name, so
    // the new one is second.
    f.app.ApplyClicked();
    ASSERT_EQ(panel.Items().size(), 2);
    EXPECT_NE(panel.Items()[1], service) << "a fresh name for the new item";
}

// Who calls Activate, as the process's name: Plasma's shell draws the menu when its Activate is refused; any
// other caller (GNOME Shell's double click) asks for the window.
struct ActivateCaller {
    // Serves as the file name of the copied program and, shortened, as the name of the test.
    const char* process;
    bool refused;

    // Makes GoogleTest print the caller's name in place of the bytes of the struct.
    friend void PrintTo(const ActivateCaller& caller, std::ostream* out) { *out << caller.process; }
};

struct ActivatedBy : OnStatusNotifierTray, ::testing::WithParamInterface<ActivateCaller> {};

TEST_P(ActivatedBy, PlasmasShellIsRefusedAndAnyOtherCallerRestores) {
    // dbus-send under the caller's name: a process's name is its executable's.
    QTemporaryDir folder;
    const QString caller = folder.filePath(QString::fromLatin1(GetParam().process));
    // Also fails, and ends the test, where dbus-send is not installed, since there is then no file
    // to copy.
    ASSERT_TRUE(QFile::copy(QStandardPaths::findExecutable(QStringLiteral("dbus-send")), caller));
    QProcess call;
    call.start(caller, {QStringLiteral("--session"), QStringLiteral("--print-reply"), "--dest=" + service,
                        QStringLiteral("/StatusNotifierItem"), QStringLiteral("org.kde.StatusNotifierItem.Activate"),
                        QStringLiteral("int32:10"), QStringLiteral("int32:10")});
    // Runs the event loop while the other process waits for its reply; QProcess's own blocking
    // wait would keep the program from answering it.
    ASSERT_TRUE(RunUntil([&call] { return call.state() == QProcess::NotRunning; }, 10.0));
    const QString said = QString::fromUtf8(call.readAllStandardError());
    if (GetParam().refused) {
        EXPECT_NE(call.exitCode(), 0);
        // The error's name matters as well as the failure, since any failed call would give a
        // nonzero exit code.
        EXPECT_TRUE(said.contains("org.freedesktop.DBus.Error.NotSupported")) << said.toStdString();
        EXPECT_FALSE(AMenuOpensWithin(0.5)) << "the tray draws the menu";
        EXPECT_FALSE(f.host.Window().isVisible());
        EXPECT_TRUE(f.app.TrayIconShown());
    } else {
        EXPECT_EQ(call.exitCode(), 0) << said.toStdString();
        EXPECT_TRUE(RunUntil([this] { return f.host.Window().isVisible(); }));
        EXPECT_FALSE(f.app.TrayIconShown());
    }
}

INSTANTIATE_TEST_SUITE_P(Callers, ActivatedBy,
                         ::testing::Values(ActivateCaller{"plasmashell", true}, ActivateCaller{"gnome-shell", false}),
                         [](const ::testing::TestParamInfo<ActivateCaller>& caller) {
                             std::string name = caller.param.process;
                             // GoogleTest allows no hyphen in a test's name, so gnome-shell
                             // becomes gnomeshell.
                             std::erase(name, '-');
                             return name;
                         });

TEST_F(OnStatusNotifierTray, ATrayThatCannotDrawTheMenuGetsOursAtItsPlace) {
    QRect menuAt;
    WhenOpened([] { return QApplication::activePopupWidget(); },
               [&menuAt](QWidget* menu) {
                   // Taken before the key, which chooses a line and so closes the menu.
                   menuAt = menu->geometry();
                   QTest::keyClick(menu, Qt::Key_6);  // "&6 - Channel Up"
               });
    EXPECT_EQ(Call("/StatusNotifierItem", kItem, "ContextMenu", {600, 400}).type(), QDBusMessage::ReplyMessage);
    // The rectangle is filled in by the handler above, so it serves as the sign that the menu did
    // open.
    ASSERT_TRUE(RunUntil([&menuAt] { return !menuAt.isNull(); }, 5.0));
    EXPECT_EQ(menuAt.top(), 400);
    // The menu is centred on the point asked for. The margin is for whole pixels: a menu 200 wide
    // from 500 ends at 699, and its centre is given as 599.
    EXPECT_NEAR(menuAt.center().x(), 600, 1);
    ASSERT_TRUE(TvReceives(tv, 1, 3));
    EXPECT_EQ(tv.Received(), std::vector<std::string>{"CHUP    "});
    EXPECT_FALSE(AMenuOpensWithin(0.5)) << "a step from a menu asked for as by the right button opens none again";
}

// The warning of a rejected step waits for its notification; a choice made meanwhile runs once it has gone.
TEST_F(OnStatusNotifierTray, ANoticeEndsWhenItsNotificationIsDismissedAndWhatWasChosenMeanwhileRunsAtOnce) {
    // The step fails at its first command, the question for the volume, so it never gets as far as
    // setting one.
    tv.AnswerErrTo("VOLM????");
    Click(MenuEntryId::VolumeUp);
    ASSERT_TRUE(RunUntil([this] { return !panel.Notices().isEmpty(); }, 5.0));
    EXPECT_EQ(panel.Notices(),
              QStringList{"Kelvarin :: Warning|This command seems to be unsupported by your TV.|30000|0"});
    Click(MenuEntryId::ChannelDown);
    // The second choice reaches the TV before the notification is closed below, so the open notice
    // does not hold it up.
    ASSERT_TRUE(TvReceives(tv, 2, 5));
    EXPECT_EQ(tv.Received(), (std::vector<std::string>{"VOLM????", "CHDW    "})) << "while the notice shows";
    EXPECT_EQ(panel.Notices().size(), 1);
    QElapsedTimer clock;
    clock.start();
    // Reason 2 is a dismissal by the user.
    panel.Close(2);
    // What follows the warning within Volume Up: the volume's own notice.
    ASSERT_TRUE(RunUntil([this] { return panel.Notices().size() == 2; }, 5.0));
    // Shows that the dismissal ended the wait, and not the notification's own time running out.
    EXPECT_LT(clock.elapsed(), 3000) << "well before the 30 s limit";
    EXPECT_TRUE(
        panel.Notices().at(1).startsWith("Kelvarin :: Error|Could not retrieve current Volume value from TV.|30000|"));
    // Nothing new was sent: without the current volume the step has no value to set.
    EXPECT_EQ(tv.Received(), (std::vector<std::string>{"VOLM????", "CHDW    "}));
    EXPECT_TRUE(f.app.FailureReported());
}

// Where the theme has no icon of that name, as for a program run from its folder, the server draws the image.
TEST_F(OnStatusNotifierTray, ANotificationNamesTheProgramsIconAndCarriesItsImage) {
    ASSERT_TRUE(f.host.ShowNotice({"Kelvarin :: Warning", "A notice"}));
    ASSERT_TRUE(RunUntil([this] { return !panel.Notices().isEmpty(); }, 5.0));
    const NoticeLooks looks = panel.LastNoticeLooks();
    EXPECT_EQ(looks.appIcon, "kelvarin");
    EXPECT_EQ(looks.width, 32);
    EXPECT_EQ(looks.height, 32);
    EXPECT_EQ(looks.rowstride, 32 * 4);
    EXPECT_TRUE(looks.hasAlpha);
    EXPECT_EQ(looks.bitsPerSample, 8);
    EXPECT_EQ(looks.channels, 4);
    // Fatal, because the image below reads its 4096 bytes straight from this array, which it does
    // not copy.
    ASSERT_EQ(looks.data.size(), 32 * 32 * 4);
    // Rows of R, G, B, A, not premultiplied: the icon's file, as far as the icon kept it (premultiplied).
    const QImage sent(reinterpret_cast<const uchar*>(looks.data.constData()), 32, 32, 32 * 4, QImage::Format_RGBA8888);
    // Brought to the same premultiplied format on both sides, so that what premultiplying rounds
    // off is lost in both alike.
    EXPECT_EQ(sent.convertToFormat(QImage::Format_ARGB32_Premultiplied),
              QImage(QStringLiteral(KELVARIN_ICON_PNG)).convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

TEST_F(OnStatusNotifierTray, ATrayThatComesBackGetsTheIconAgain) {
    // Ends the panel and builds a new one in the same place, so the fixture's destructor still
    // finds a living object and the order of the members holds.
    panel.~TestPanel();
    new (&panel) TestPanel(true);
    // The new panel's list starts empty, so one entry means that the program registered again
    // without being asked.
    ASSERT_TRUE(RunUntil([this] { return panel.Items().size() == 1; }, 5.0));
    EXPECT_TRUE(f.app.TrayIconShown());
    EXPECT_NE(panel.Items()[0], service);
}

TEST(WithoutNotificationService, ANoticeIsAMessageBoxAtOnce) {
    // A plain panel, without the true that the fixture above passes; here the notice has to come
    // as a message box.
    TestPanel panel;
    HostFixture f;
    // Nothing listens on this port, so the command below fails to connect and has an error to
    // report.
    f.StartInTray(tvsim::ClosedPort());
    ASSERT_TRUE(f.app.TrayIconShown());
    QString text;
    QString title;
    WhenOpened([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); },
               [&](QWidget* w) {
                   // The cast holds because the search above returns nothing but message boxes.
                   auto* box = static_cast<QMessageBox*>(w);
                   text = box->text();
                   title = box->windowTitle();
                   // Closes the box once its words are copied, as the user's OK would.
                   box->accept();
               });
    QElapsedTimer clock;
    clock.start();
    f.host.TrayEventArrived(MenuEntryChosen{MenuEntryId::TvOff, MenuSource::TrayDrawn});
    // The title is copied after the text, so once it is there both are.
    ASSERT_TRUE(RunUntil([&title] { return !title.isEmpty(); }, 5.0));
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(text, "Error connecting to TV.");
    EXPECT_EQ(title, "Kelvarin :: Error");
    EXPECT_TRUE(f.app.TrayIconShown());
}

}  // namespace
}  // namespace kelvarin::qt::testing

#include "status_notifier_test.moc"
