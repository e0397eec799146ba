// The Qt host's tests run in one QApplication on Qt's offscreen platform: real widgets, no display, and a
// session bus of their own.
#include "tests/qt/qt_test_run.h"

int main(int argc, char** argv) { return kelvarin::qt::testing::RunQtTests(argc, argv); }
