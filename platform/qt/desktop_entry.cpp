// The entry point that the kelvarin program looks up after loading this module.
#include "platform/qt/desktop_entry.h"

#include "platform/qt/run_qt.h"

extern "C" __attribute__((visibility("default"))) int kelvarin_run_desktop(int argc, char** argv) {
    return kelvarin::qt::RunQt(argc, argv);
}
