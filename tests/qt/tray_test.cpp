// The tray on Qt: the record's fields as the shell reads them, what each message does to the icon, and the
// callback events that come back for clicks and for a balloon's end.
#include <gtest/gtest.h>

#include <QCursor>
#include <QElapsedTimer>
#include <QMenu>
#include <string>
#include <vector>

#include "platform/qt/tray_clicks.h"
#include "platform/qt/tray_record.h"
#include "platform/qt/tray_shell.h"
#include "tests/qt/host_fixture.h"

namespace kelvarin::qt::testing {
namespace {

TEST(TrayRecord, FieldsReadFromTheirOffsets) {
    NotifyIconData d;
    d.cbSize = 504;
    d.hWnd = 0x01020304;
    d.uID = 123;
    d.uFlags = 7;
    d.uCallbackMessage = 512;
    d.hIcon = 0xA0B0C0D0;
    SetText(d.szTip, std::string(200, 't'));
    d.dwState = 0xFFFFFFFF;
    SetText(d.szInfo, "info \xe9");
    d.uTimeout = 900000;
    SetText(d.szInfoTitle, "Kelvarin :: Error");
    d.dwInfoFlags = 1;
    const TrayRecord r = DecodeTrayRecord(d.Bytes());
    EXPECT_EQ(r.cbSize, 504U);
    EXPECT_EQ(r.hWnd, 0x01020304U);
    EXPECT_EQ(r.uID, 123U);
    EXPECT_EQ(r.uFlags, 7U);
    EXPECT_EQ(r.uCallbackMessage, 512U);
    EXPECT_EQ(r.hIcon, 0xA0B0C0D0U);
    EXPECT_EQ(r.szTip, std::string(127, 't'));  // cut to its room, NUL included
    EXPECT_EQ(r.szInfo, "info \xe9");
    EXPECT_EQ(r.uTimeout, 900000U);
    EXPECT_EQ(r.szInfoTitle, "Kelvarin :: Error");
    EXPECT_EQ(r.dwInfoFlags, 1U);
}

// What TrayClicks sent, in order.
struct Sent {
    uint32_t message;
    std::optional<QPoint> at;
};

TEST(TrayClicks, PressesDoubleClicksAndRightReleases) {
    struct Case {
        const char* name;
        std::function<void(TrayClicks&)> user;
        std::vector<uint32_t> sent;
    };
    const Case cases[] = {
        {"a press is sent once the double-click time is over",
         [](TrayClicks& c) {
             c.LeftPress({5, 6});
         },
         {513}},
        {"a double click is sent alone",
         [](TrayClicks& c) {
             c.LeftPress({5, 6});
             c.LeftDoubleClick();
         },
         {515}},
        {"two presses in time are a double click",
         [](TrayClicks& c) {
             c.LeftPress({5, 6});
             c.LeftPress({5, 6});
         },
         {515}},
        {"a right release sends the held press first",
         [](TrayClicks& c) {
             c.LeftPress({5, 6});
             c.RightRelease();
         },
         {513, 517}},
        {"a right release alone", [](TrayClicks& c) { c.RightRelease(); }, {517}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Sent> sent;
        TrayClicks clicks([&sent](uint32_t m, std::optional<QPoint> at) { sent.push_back({m, at}); }, 100);
        c.user(clicks);
        RunUntil([] { return false; }, 0.3);
        std::vector<uint32_t> messages;
        for (const Sent& s : sent) messages.push_back(s.message);
        EXPECT_EQ(messages, c.sent);
        for (const Sent& s : sent) EXPECT_EQ(s.at.has_value(), s.message == 513);
        if (!sent.empty() && sent[0].message == 513) {
            EXPECT_EQ(*sent[0].at, QPoint(5, 6));
        }
    }
}

// A shell with its callbacks recorded.
struct ShellFixture : ::testing::Test {
    std::vector<uint32_t> events;
    TrayShell shell{[](uint32_t handle) { return handle == 1 ? QIcon(QPixmap(16, 16)) : QIcon(); },
                    [this](uint32_t message, uint32_t event, std::optional<QPoint>) {
                        if (message == 512) events.push_back(event);
                    }};

    static TrayRecord Record(uint32_t flags, const std::string& info = "") {
        NotifyIconData d;
        d.cbSize = 504;
        d.uID = 123;
        d.uFlags = flags;
        d.uCallbackMessage = 512;
        d.hIcon = 1;
        SetText(d.szTip, "Kelvarin 1.0.0");
        SetText(d.szInfo, info);
        SetText(d.szInfoTitle, "Kelvarin :: Error");
        d.dwInfoFlags = 1;
        d.uTimeout = 0;
        return DecodeTrayRecord(d.Bytes());
    }
    void Balloon() { ASSERT_TRUE(shell.Notify(NIM_MODIFY, Record(NIF_INFO, "Error connecting to TV."))); }
};

TEST_F(ShellFixture, AddModifyDelete) {
    EXPECT_FALSE(shell.Notify(NIM_MODIFY, Record(3)));  // nothing to modify yet
    TrayRecord unsized = Record(7);
    unsized.cbSize = 0;
    EXPECT_FALSE(shell.Notify(NIM_ADD, unsized));
    EXPECT_FALSE(shell.IconAdded());
    shell.Notify(NIM_ADD, Record(7));
    EXPECT_TRUE(shell.IconAdded());
    EXPECT_TRUE(shell.Icon().isVisible());
    EXPECT_EQ(shell.Icon().toolTip(), "Kelvarin 1.0.0");
    EXPECT_FALSE(shell.Icon().icon().isNull());
    EXPECT_TRUE(shell.Notify(NIM_SETVERSION, Record(7)));
    EXPECT_FALSE(shell.Notify(NIM_ADD, Record(7)));  // already there
    EXPECT_TRUE(shell.Notify(NIM_DELETE, Record(7)));
    EXPECT_FALSE(shell.Icon().isVisible());
    EXPECT_FALSE(shell.Notify(NIM_DELETE, Record(7)));
    RunUntil([] { return false; }, 0.1);
    EXPECT_TRUE(events.empty());  // no balloon was showing
}

TEST_F(ShellFixture, TheBalloonsEndIsReportedOnceAndLater) {
    struct Case {
        const char* name;
        std::function<void(ShellFixture&)> end;
        uint32_t event;
    };
    const Case cases[] = {
        {"clicked", [](ShellFixture& f) { emit f.shell.Icon().messageClicked(); }, NIN_BALLOONUSERCLICK},
        {"gone with its icon", [](ShellFixture& f) { f.shell.Notify(NIM_DELETE, Record(3)); }, NIN_BALLOONHIDE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        shell.Notify(NIM_ADD, Record(7));
        Balloon();
        EXPECT_TRUE(shell.BalloonShowing());
        c.end(*this);
        EXPECT_TRUE(events.empty());  // posted, as a shell's callback is
        RunUntil([] { return false; }, 0.1);
        EXPECT_EQ(events, std::vector<uint32_t>{c.event});
        EXPECT_FALSE(shell.BalloonShowing());
        emit shell.Icon().messageClicked();  // a late click on a balloon already gone
        RunUntil([] { return false; }, 0.1);
        EXPECT_EQ(events.size(), 1U);
        shell.Notify(NIM_DELETE, Record(3));
    }
}

TEST_F(ShellFixture, ABalloonNobodyClosesTimesOutWithinThirtySeconds) {
    shell.Notify(NIM_ADD, Record(7));
    QElapsedTimer shown;
    shown.start();
    Balloon();
    ASSERT_TRUE(RunUntil([this] { return !events.empty(); }, 31.0));
    EXPECT_EQ(events, std::vector<uint32_t>{NIN_BALLOONTIMEOUT});
    EXPECT_GE(shown.elapsed(), static_cast<qint64>(kBalloonShortestMs));
}

// The activations that a StatusNotifierItem tray reports, through the host into the core.
struct StatusNotifierFixture : HostFixture, ::testing::Test {
    int menusOpened = 0;
    StatusNotifierFixture() { form.MinimizeToTray(); }
    void Activate(QSystemTrayIcon::ActivationReason reason) { emit host.Tray().Icon().activated(reason); }
    void CloseMenusAsTheyOpen() {
        auto* poll = new QTimer(&host.Window());
        QObject::connect(poll, &QTimer::timeout, [this] {
            if (auto* menu = QApplication::activePopupWidget()) {
                ++menusOpened;
                menu->close();
            }
        });
        poll->start(5);
    }
};

TEST_F(StatusNotifierFixture, ActivationOpensTheMenuAsALeftPress) {
    ASSERT_TRUE(host.Tray().IconAdded());
    EXPECT_EQ(host.Tray().Icon().icon().pixmap(32, 32).toImage(), host.Window().windowIcon().pixmap(32, 32).toImage());
    EXPECT_TRUE(host.Tray().Icon().toolTip().startsWith("Kelvarin 1.0.0 "));
    CloseMenusAsTheyOpen();
    QCursor::setPos(700, 500);
    Activate(QSystemTrayIcon::Trigger);
    ASSERT_TRUE(RunUntil([this] { return menusOpened == 1; }));
    EXPECT_TRUE(form.LeftClicked);
    EXPECT_EQ(form.OldX, 700);
    EXPECT_EQ(form.OldY, 500);
    Activate(QSystemTrayIcon::Context);
    ASSERT_TRUE(RunUntil([this] { return menusOpened == 2; }));
    EXPECT_FALSE(form.LeftClicked);
}

TEST_F(StatusNotifierFixture, TwoActivationsInTimeRestoreTheWindowWithoutAMenu) {
    CloseMenusAsTheyOpen();
    Activate(QSystemTrayIcon::Trigger);
    Activate(QSystemTrayIcon::Trigger);
    ASSERT_TRUE(RunUntil([this] { return host.Window().isVisible(); }));
    RunUntil([] { return false; }, 0.1 + QApplication::doubleClickInterval() / 1000.0);
    EXPECT_EQ(menusOpened, 0);
    EXPECT_FALSE(host.Tray().IconAdded());
}

TEST_F(StatusNotifierFixture, ANoticeWaitsForTheClickOnItsBalloon) {
    QTimer::singleShot(700, [this] { emit host.Tray().Icon().messageClicked(); });
    bool showing = false;
    QTimer::singleShot(300, [this, &showing] { showing = host.Tray().BalloonShowing(); });
    form.ShowNoticeAndWait("Error connecting to TV.", "Kelvarin :: Error");
    EXPECT_TRUE(showing);
    EXPECT_FALSE(form.BalloonOpen);
    EXPECT_FALSE(host.Tray().BalloonShowing());
}

}  // namespace
}  // namespace kelvarin::qt::testing
