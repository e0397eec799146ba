// A desktop without any tray (no StatusNotifierItem watcher on the bus, no XEmbed tray): the window stays and
// the user is told why.
#include <gtest/gtest.h>

#include <QMessageBox>

#include "tests/qt/host_fixture.h"

namespace kelvarin::qt::testing {
namespace {

struct NoTrayFixture : HostFixture, ::testing::Test {
    QStringList told;
    // Unlike WhenOpened, the timer is not stopped after the first box, so it answers each one that
    // opens while the window lives. Accepting a box closes it before the next tick, so each adds
    // one entry to `told`.
    void AnswerBoxes() {
        auto* poll = new QTimer(&host.Window());
        QObject::connect(poll, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                told.push_back(box->windowTitle() + ": " + box->text());
                box->accept();
            }
        });
        poll->start(10);
    }
};

TEST_F(NoTrayFixture, ApplyLeavesTheWindowUpAndSaysWhy) {
    AnswerBoxes();
    host.Window().show();
    app.ApplyClicked();
    // No waiting is needed: the box is answered while ApplyClicked is still running. The assertion
    // is fatal because told[0] is read next.
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].startsWith("Kelvarin :: Warning: ")) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains("no notification area"));
    EXPECT_TRUE(host.Window().isVisible());
    EXPECT_FALSE(host.Window().isMinimized());
    EXPECT_FALSE(app.TrayIconShown());
    EXPECT_FALSE(host.Tray().Icon().isVisible());
    app.ApplyClicked();  // each attempt is answered
    EXPECT_EQ(told.size(), 2);
    EXPECT_TRUE(host.Window().isVisible());
}

TEST_F(NoTrayFixture, AStartWithSettingsShowsTheWindow) {
    // The same settings with which StartInTray sends the program to the tray. Here the start has
    // to fall back to the window, which may appear a little after Start returns, hence the wait
    // below.
    folder.Write("Kelvarin.ini",
                 "[General]\r\nTVAddress=127.0.0.1\r\nTVPort=10002\r\n\r\n[State]\r\nChannelMode=TV\r\n");
    AnswerBoxes();
    host.Start();
    EXPECT_EQ(told.size(), 1);
    EXPECT_TRUE(RunUntil([this] { return host.Window().isVisible(); }, 2.0));
    EXPECT_FALSE(app.TrayIconShown());
}

}  // namespace
}  // namespace kelvarin::qt::testing
