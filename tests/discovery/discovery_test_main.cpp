// The discovery tests' main: the test network first (before any thread), then one QCoreApplication for the
// searches' event loop.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "tests/discovery/test_network.h"

int main(int argc, char** argv) {
    kelvarin::testing::EnterTestNetwork();
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
