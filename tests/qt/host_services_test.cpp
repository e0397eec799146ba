// The host's services that the core's flow runs on: its timers and watched sockets, the menu that opens again
// after a step and the one a double click closes, and where the pointer is.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCursor>
#include <QElapsedTimer>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/qt_loop/qt_event_loop.h"
#include "tests/qt/host_fixture.h"
#include "tests/qt/private_bus.h"
#include "tools/tvsim/simulated_tv.h"

namespace kelvarin::qt::testing {
namespace {

// The loop, its reports recorded with when they came.
struct SourcesFixture : ::testing::Test {
    std::vector<std::pair<TimerId, qint64>> fired;
    std::vector<tcp::SocketHandle> ready;
    std::function<void(tcp::SocketHandle)> onReady;
    QElapsedTimer clock;
    QtEventLoop loop{{.timerFired = [this](TimerId id) { fired.emplace_back(id, clock.elapsed()); },
                      .socketReady =
                          [this](tcp::SocketHandle s) {
                              ready.push_back(s);
                              if (onReady) onReady(s);
                          }}};
    int pair[2] = {-1, -1};

    SourcesFixture() {
        clock.start();
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) ADD_FAILURE() << "no socket pair";
    }
    ~SourcesFixture() override {
        for (const int fd : pair) {
            if (fd >= 0) close(fd);
        }
    }
};

TEST_F(SourcesFixture, ATimerFiresOnceAfterItsTimeAndARestartPutsItOff) {
    loop.StartTimer(TimerId::Exchange, 200);
    loop.StartTimer(TimerId::NoticePass, 300);
    RunUntil([] { return false; }, 0.1);
    loop.StartTimer(TimerId::NoticePass, 300);  // anew, from now
    loop.StartTimer(TimerId::ReopenMenu, 50);
    loop.StopTimer(TimerId::ReopenMenu);
    RunUntil([] { return false; }, 0.7);
    ASSERT_EQ(fired.size(), 2U);
    EXPECT_EQ(fired[0].first, TimerId::Exchange);
    EXPECT_GE(fired[0].second, 200) << "never early: the TV's reply window would be cut short";
    EXPECT_EQ(fired[1].first, TimerId::NoticePass);
    EXPECT_GE(fired[1].second, 400);
}

TEST_F(SourcesFixture, AWatchedSocketReportsBytesAndTheHangUpUntilUnwatched) {
    loop.WatchSocket(pair[0], Readiness::Readable);
    loop.WatchSocket(pair[0], Readiness::Readable);  // once is once
    RunUntil([] { return false; }, 0.1);
    EXPECT_TRUE(ready.empty()) << "nothing waits yet";
    // The App reads what came, as the link does; the report comes once for the bytes.
    onReady = [](tcp::SocketHandle s) {
        char buffer[16];
        [[maybe_unused]] const ssize_t n = read(s, buffer, sizeof buffer);
    };
    ASSERT_EQ(write(pair[1], "OK\r", 3), 3);
    ASSERT_TRUE(RunUntil([this] { return !ready.empty(); }, 2.0));
    RunUntil([] { return false; }, 0.1);
    EXPECT_EQ(ready, std::vector<tcp::SocketHandle>{pair[0]});
    // The TV hangs up: reported, and the App unwatches from within the report; no report follows.
    onReady = [this](tcp::SocketHandle s) { loop.UnwatchSocket(s); };
    close(pair[1]);
    pair[1] = -1;
    ASSERT_TRUE(RunUntil([this] { return ready.size() == 2; }, 2.0));
    RunUntil([] { return false; }, 0.2);
    EXPECT_EQ(ready.size(), 2U);
}

TEST_F(SourcesFixture, AConnectUnderWayIsReportedOnceItHasEndedEitherWay) {
    struct Case {
        const char* name;
        bool listening;
        tcp::ConnectProgress outcome;
    };
    for (const Case c :
         {Case{"taken", true, tcp::ConnectProgress::Connected}, Case{"refused", false, tcp::ConnectProgress::Failed}}) {
        SCOPED_TRACE(c.name);
        tvsim::SimulatedTv tv;
        const uint16_t port = c.listening ? tv.Port() : tvsim::ClosedPort();
        tcp::SocketHandle socket = tcp::StartConnect("127.0.0.1", port);
        ASSERT_GT(socket, 0);
        ready.clear();
        std::optional<tcp::ConnectProgress> seen;
        onReady = [&](tcp::SocketHandle s) {
            seen = tcp::CheckConnect(s);
            loop.UnwatchSocket(s);
        };
        loop.WatchSocket(socket, Readiness::Writable);
        ASSERT_TRUE(RunUntil([&] { return seen.has_value(); }, 2.0));
        EXPECT_EQ(*seen, c.outcome);
        tcp::Close(socket);
    }
}

TEST_F(SourcesFixture, AJobFromAnotherThreadRunsOnTheLoopsThreadInTheOrderPosted) {
    const std::thread::id loopThread = std::this_thread::get_id();
    std::vector<int> ran;
    bool onLoopThread = true;
    std::thread poster([&] {
        for (int i = 0; i < 3; ++i) {
            loop.PostJob([&, i] {
                onLoopThread = onLoopThread && std::this_thread::get_id() == loopThread;
                ran.push_back(i);
            });
        }
    });
    poster.join();
    EXPECT_TRUE(ran.empty()) << "not from inside the post";
    ASSERT_TRUE(RunUntil([&] { return ran.size() == 3; }, 2.0));
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(onLoopThread);
}

TEST_F(SourcesFixture, NothingIsReportedOnceAllStopped) {
    loop.StartTimer(TimerId::Exchange, 20);
    loop.WatchSocket(pair[0], Readiness::Readable);
    ASSERT_EQ(write(pair[1], "x", 1), 1);
    loop.StopAll();
    RunUntil([] { return false; }, 0.2);
    EXPECT_TRUE(fired.empty());
    EXPECT_TRUE(ready.empty());
}

// A step chosen from the program's menu: after a left press the menu opens again where the press was, the
// pointer put back there; after a right release it does not.
TEST(ReopenedMenu, AStepFromALeftPressMenuOpensItAgainWhereThePressWas) {
    struct Case {
        MouseButton button;
        bool reopens;
    };
    for (const Case c : {Case{MouseButton::Left, true}, Case{MouseButton::Right, false}}) {
        SCOPED_TRACE(c.button == MouseButton::Left ? "left" : "right");
        TestPanel panel;
        tvsim::SimulatedTv tv;
        HostFixture f;
        f.StartInTray(tv.Port());
        ASSERT_TRUE(f.app.TrayIconShown());
        QCursor::setPos(10, 10);
        std::vector<QRect> menus;
        QPoint pointerAtSecond;
        WhenOpened([] { return QApplication::activePopupWidget(); },
                   [&menus](QWidget* menu) {
                       menus.push_back(menu->geometry());
                       QTest::keyClick(menu, Qt::Key_6);  // "&6 - Channel Up"
                   });
        f.host.TrayEventArrived(MenuRequested{c.button, {300, 200}});
        ASSERT_TRUE(TvReceives(tv, 1, 3));
        ASSERT_EQ(menus.size(), 1U);
        EXPECT_EQ(menus[0].top(), 200) << "at the press, not at the pointer";
        EXPECT_NEAR(menus[0].center().x(), 300, 1);
        WhenOpened([] { return QApplication::activePopupWidget(); },
                   [&menus, &pointerAtSecond](QWidget* menu) {
                       menus.push_back(menu->geometry());
                       pointerAtSecond = QCursor::pos();
                       menu->close();
                   });
        const bool again = RunUntil([&menus] { return menus.size() == 2; }, 1.0);
        EXPECT_EQ(again, c.reopens);
        if (again) {
            EXPECT_EQ(menus[1], menus[0]);
            EXPECT_EQ(pointerAtSecond, QPoint(300, 200));
        }
        EXPECT_EQ(tv.RawFrames(), std::vector<std::string>{"CHUP    \r"});
        for (QObject* watch : PendingWatches().children()) delete watch;  // the second menu's, when none came
    }
}

// A double click whose second press reached the icon before the menu of its first press was up: the settings
// window comes, the menu goes.
TEST(DoubleClick, TheWindowComesAndTheMenuOfTheFirstPressGoes) {
    TestPanel panel;
    tvsim::SimulatedTv tv;
    HostFixture f;
    f.StartInTray(tv.Port());
    ASSERT_TRUE(f.app.TrayIconShown());
    f.host.TrayEventArrived(MenuRequested{MouseButton::Left, {300, 200}});
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    f.host.TrayEventArrived(RestoreRequested{});
    EXPECT_TRUE(RunUntil([] { return QApplication::activePopupWidget() == nullptr; }, 2.0));
    EXPECT_TRUE(f.host.Window().isVisible());
    EXPECT_FALSE(f.app.TrayIconShown());
    EXPECT_TRUE(tv.Received().empty());
}

TEST(Pointer, ThePressBeingDeliveredElseWhereThePointerIs) {
    HostFixture f;
    QCursor::setPos(123, 45);
    EXPECT_EQ(f.host.PointerPosition(), (Point{123, 45}));
    EXPECT_DOUBLE_EQ(f.host.LayoutScale(), 1.0) << "96 logical dots per inch";
}

}  // namespace
}  // namespace kelvarin::qt::testing
