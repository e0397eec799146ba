// logind's watch on a private system bus with python3-dbusmock's logind on it; with --no-system-bus, the
// system bus's address names a socket that is not there.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstdlib>
#include <cstring>

#include "tests/qt/mock_logind.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--no-system-bus") == 0) {
        setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/kelvarin-no-system-bus", 1);
    } else {
        kelvarin::qt::testing::StartPrivateSystemBus();
    }
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
