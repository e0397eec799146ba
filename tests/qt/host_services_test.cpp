// The host's services that the core leans on between events: the waits, the re-open timer, the pointer.
#include <gtest/gtest.h>
#include <time.h>

#include <QCursor>
#include <QElapsedTimer>
#include <QMenu>
#include <chrono>

#include "platform/qt/popup_menu.h"
#include "tests/qt/host_fixture.h"
#include "tools/tvsim/simulated_tv.h"

namespace kelvarin::qt::testing {
namespace {

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

TEST(WaitForEvents, SleepsUntilTheDeadlineInsteadOfSpinning) {
    HostFixture f;
    // The reply pause's loop, for one second with nothing happening.
    const double cpuBefore = CpuSeconds();
    const double start = f.host.Clock();
    while (f.host.Clock() - start < 1.0) f.host.WaitForEvents(start + 1.0 - f.host.Clock());
    const double cpu = CpuSeconds() - cpuBefore;
    // Spinning would cost about the whole second.
    EXPECT_LT(cpu, 0.2);
}

TEST(WaitForEvents, ComesBackOnceAnEventWasDispatched) {
    HostFixture f;
    bool ticked = false;
    QTimer::singleShot(50, [&ticked] { ticked = true; });
    QElapsedTimer clock;
    clock.start();
    while (!ticked && clock.elapsed() < 5000) f.host.WaitForEvents(5.0);
    EXPECT_TRUE(ticked);
    EXPECT_LT(clock.elapsed(), 4000);  // long before the deadline
}

TEST(ProcessPendingEvents, RunsWhatIsQueued) {
    HostFixture f;
    bool ran = false;
    QMetaObject::invokeMethod(
        &f.host.Window(), [&ran] { ran = true; }, Qt::QueuedConnection);
    f.host.ProcessPendingEvents();
    EXPECT_TRUE(ran);
}

TEST(ReopenTimer, AStepFromALeftClickMenuOpensItAgainWhereThePressWas) {
    HostFixture f;
    tvsim::SimulatedTv tv;
    f.form.txtTVAddr = "127.0.0.1";
    f.form.txtTVPort = std::to_string(tv.Port());
    f.form.ChanModeDTV = false;
    f.form.LeftClicked = true;
    f.form.OldX = 300;
    f.form.OldY = 200;
    QCursor::setPos(10, 10);
    f.form.mnuChanUp_Click();  // sends, then starts tmrPopup
    QPoint pointerAtOpen;
    QRect menuAt;
    WhenOpened([] { return QApplication::activePopupWidget(); },
               [&](QWidget* menu) {
                   pointerAtOpen = QCursor::pos();
                   menuAt = menu->geometry();
                   menu->close();
               });
    ASSERT_TRUE(RunUntil([&] { return !menuAt.isNull(); }));
    EXPECT_EQ(pointerAtOpen, QPoint(300, 200));
    EXPECT_EQ(menuAt.top(), 200);
    EXPECT_NEAR(menuAt.center().x(), 300, 1);
    EXPECT_FALSE(f.form.tmrPopupEnabled);
    ASSERT_TRUE(tv.WaitForCommands(1, std::chrono::milliseconds(2000)));
    EXPECT_EQ(tv.RawFrames(), std::vector<std::string>{"CHUP    \r"});
}

TEST(Pointer, MovesAndConvertsForTheTrayWindow) {
    HostFixture f;
    ASSERT_TRUE(f.host.SetCursorPos(123, 45));
    Point p;
    ASSERT_TRUE(f.host.GetCursorPos(p));
    EXPECT_EQ(p.x, 123);
    EXPECT_EQ(p.y, 45);

    f.host.Window().move(40, 30);
    Point client{0, 0};
    ASSERT_TRUE(f.host.ClientToScreen(f.host.TrayWindowHandle(), client));
    const QPoint picTray = f.host.Window().mapToGlobal(QPoint(136, 165));
    EXPECT_EQ(client.x, picTray.x());
    EXPECT_EQ(client.y, picTray.y());
    ASSERT_TRUE(f.host.ScreenToClient(f.host.TrayWindowHandle(), client));
    EXPECT_EQ(client.x, 0);
    EXPECT_EQ(client.y, 0);
    EXPECT_FALSE(f.host.ScreenToClient(0x4242, client));
}

TEST(CommandLine, TheArgumentsAsOneText) {
    kelvarin::testing::TempFolder folder;
    QtHost host({"/cmd=VOLM", "010", "/tray"}, folder.Path());
    EXPECT_EQ(host.CommandLine(), "/cmd=VOLM 010 /tray");
}

}  // namespace
}  // namespace kelvarin::qt::testing
