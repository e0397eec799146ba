// The Qt host's tests run in one QApplication on Qt's offscreen platform: real widgets, no display, and a
// session bus of their own.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "tests/qt/host_fixture.h"
#include "tests/qt/private_bus.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Trays and notification services are what a test puts on this bus, and nothing else.
    kelvarin::qt::testing::StartPrivateSessionBus();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new kelvarin::qt::testing::EndWatchesWithEachTest);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    return RUN_ALL_TESTS();
}
