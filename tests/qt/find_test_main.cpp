// The Find dialog's tests: the test network first (before any thread), then the Qt tests' run.
#include "tests/discovery/test_network.h"
#include "tests/qt/qt_test_run.h"

int main(int argc, char** argv) {
    kelvarin::testing::EnterTestNetwork();
    return kelvarin::qt::testing::RunQtTests(argc, argv);
}
