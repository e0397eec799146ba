// The run of a Qt test program: one QApplication on Qt's offscreen platform (unless told otherwise), a
// session bus of its own, and each test's watches ended with it.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "tests/qt/host_fixture.h"
#include "tests/qt/private_bus.h"

namespace kelvarin::qt::testing {

inline int RunQtTests(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Trays and notification services are what a test puts on this bus, and nothing else.
    StartPrivateSessionBus();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new EndWatchesWithEachTest);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    return RUN_ALL_TESTS();
}

}  // namespace kelvarin::qt::testing
