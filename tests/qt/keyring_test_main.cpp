// The Qt login tests run on Qt's offscreen platform inside the private session that their runner made
// around a real keyring: that session's bus is the one to use, so no bus of their own is started.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "tests/qt/host_fixture.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new kelvarin::qt::testing::EndWatchesWithEachTest);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    return RUN_ALL_TESTS();
}
