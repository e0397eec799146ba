// The tray on Qt: the record's fields as the shell reads them, what each message does to the icon, and the
// callback events that come back for clicks and for a balloon's end, on a StatusNotifierItem tray and on none.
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
#include "tests/qt/private_bus.h"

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

// A shell on a StatusNotifierItem tray with a notification service, its callbacks recorded.
struct ShellFixture : ::testing::Test {
    TestPanel panel{true};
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
    void Settle() {
        RunUntil([] { return false; }, 0.2);
    }
};

TEST_F(ShellFixture, AddModifyDelete) {
    EXPECT_FALSE(shell.Notify(NIM_MODIFY, Record(3)));  // nothing to modify yet
    TrayRecord unsized = Record(7);
    unsized.cbSize = 0;
    EXPECT_FALSE(shell.Notify(NIM_ADD, unsized));
    EXPECT_FALSE(shell.IconAdded());
    ASSERT_TRUE(shell.Notify(NIM_ADD, Record(7)));
    EXPECT_TRUE(shell.IconAdded());
    EXPECT_EQ(shell.TrayKind(), TrayShell::Kind::StatusNotifier);
    EXPECT_FALSE(shell.Icon().isVisible()) << "no second icon of Qt's own";
    EXPECT_EQ(panel.Items(), QStringList{shell.Item().Service()});
    EXPECT_EQ(shell.Item().ToolTip().title, "Kelvarin 1.0.0");
    EXPECT_FALSE(shell.Item().Pixmaps().isEmpty());
    EXPECT_TRUE(shell.Notify(NIM_SETVERSION, Record(7)));
    EXPECT_FALSE(shell.Notify(NIM_ADD, Record(7)));  // already there
    EXPECT_TRUE(shell.Notify(NIM_DELETE, Record(7)));
    EXPECT_FALSE(shell.Item().Shown());
    EXPECT_FALSE(shell.Notify(NIM_DELETE, Record(7)));
    Settle();
    EXPECT_TRUE(events.empty());  // no balloon was showing
}

TEST_F(ShellFixture, TheNotificationsEndIsReportedOnceAsTheBalloonsEvent) {
    struct Case {
        const char* name;
        std::function<void(ShellFixture&)> end;
        uint32_t event;
    };
    const Case cases[] = {
        {"expired", [](ShellFixture& f) { f.panel.Close(1); }, NIN_BALLOONTIMEOUT},
        {"dismissed by the user", [](ShellFixture& f) { f.panel.Close(2); }, NIN_BALLOONTIMEOUT},
        {"clicked", [](ShellFixture& f) { f.panel.Invoke(QStringLiteral("default")); }, NIN_BALLOONUSERCLICK},
        {"closed by a call", [](ShellFixture& f) { f.panel.Close(3); }, NIN_BALLOONHIDE},
        {"closed for no reason given", [](ShellFixture& f) { f.panel.Close(4); }, NIN_BALLOONHIDE},
        {"gone with its icon", [](ShellFixture& f) { f.shell.Notify(NIM_DELETE, Record(3)); }, NIN_BALLOONHIDE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        if (!shell.IconAdded()) {
            ASSERT_TRUE(shell.Notify(NIM_ADD, Record(7)));
        }
        Balloon();
        EXPECT_TRUE(shell.BalloonShowing());
        EXPECT_EQ(panel.Notices().back(), "Kelvarin :: Error|Error connecting to TV.|10000|0");
        c.end(*this);
        ASSERT_TRUE(RunUntil([this] { return !events.empty(); }, 5.0));
        EXPECT_EQ(events, std::vector<uint32_t>{c.event});
        EXPECT_FALSE(shell.BalloonShowing());
        // What follows a click (the server's close), or a second word on a notification already gone.
        panel.Close(2);
        panel.Invoke(QStringLiteral("default"));
        Settle();
        EXPECT_EQ(events.size(), 1U);
    }
}

TEST_F(ShellFixture, ANewBalloonReplacesTheOneShowingAndOnlyItsEndCounts) {
    ASSERT_TRUE(shell.Notify(NIM_ADD, Record(7)));
    Balloon();
    const uint first = panel.LastNotice();
    Balloon();
    EXPECT_EQ(panel.Notices().back(), QStringLiteral("Kelvarin :: Error|Error connecting to TV.|10000|%1").arg(first));
    panel.Invoke(QStringLiteral("default"));
    ASSERT_TRUE(RunUntil([this] { return !events.empty(); }, 5.0));
    EXPECT_EQ(events, std::vector<uint32_t>{NIN_BALLOONUSERCLICK});
}

TEST_F(ShellFixture, TheIconsRemovalClosesItsNotification) {
    ASSERT_TRUE(shell.Notify(NIM_ADD, Record(7)));
    Balloon();
    const uint shown = panel.LastNotice();
    shell.Notify(NIM_DELETE, Record(3));
    ASSERT_TRUE(RunUntil([this] { return !panel.ClosedByCall().isEmpty(); }, 5.0));
    EXPECT_EQ(panel.ClosedByCall(), QList<uint>{shown});
    Settle();
    EXPECT_EQ(events, std::vector<uint32_t>{NIN_BALLOONHIDE}) << "the server's own close of it counts no more";
}

TEST_F(ShellFixture, ABalloonNobodyClosesTimesOutWithinThirtySeconds) {
    ASSERT_TRUE(shell.Notify(NIM_ADD, Record(7)));
    QElapsedTimer shown;
    shown.start();
    Balloon();
    ASSERT_TRUE(RunUntil([this] { return !events.empty(); }, 31.0));
    EXPECT_EQ(events, std::vector<uint32_t>{NIN_BALLOONTIMEOUT});
    EXPECT_GE(shown.elapsed(), static_cast<qint64>(kBalloonShortestMs));
    EXPECT_TRUE(RunUntil([this] { return panel.ClosedByCall().size() == 1; }, 5.0)) << "the notification is taken away";
}

TEST(ShellWithoutNotifications, RefusesTheBalloon) {
    TestPanel panel;  // a tray, but no notification service on the bus
    std::vector<uint32_t> events;
    TrayShell shell{[](uint32_t) { return QIcon(QPixmap(16, 16)); },
                    [&events](uint32_t, uint32_t event, std::optional<QPoint>) { events.push_back(event); }};
    ASSERT_TRUE(shell.Notify(NIM_ADD, ShellFixture::Record(7)));
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(shell.Notify(NIM_MODIFY, ShellFixture::Record(NIF_INFO, "Error connecting to TV.")));
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_FALSE(shell.BalloonShowing());
    EXPECT_TRUE(shell.Notify(NIM_MODIFY, ShellFixture::Record(3))) << "the icon itself is still there";
    RunUntil([] { return false; }, 0.2);
    EXPECT_TRUE(events.empty());
}

TEST(ShellWithoutTray, RefusesTheIcon) {
    TrayShell shell{[](uint32_t) { return QIcon(QPixmap(16, 16)); }, [](uint32_t, uint32_t, std::optional<QPoint>) {}};
    EXPECT_FALSE(shell.Notify(NIM_ADD, ShellFixture::Record(7)));
    EXPECT_FALSE(shell.IconAdded());
    EXPECT_FALSE(shell.Icon().isVisible()) << "no icon waits for a tray that may come";
    EXPECT_FALSE(shell.Notify(NIM_MODIFY, ShellFixture::Record(3)));
}

}  // namespace
}  // namespace kelvarin::qt::testing
