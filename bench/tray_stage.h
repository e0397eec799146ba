// Where the tray benchmarks run their programs.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/spawn.h"
#include "bench/x_desktop.h"
#include "tests/support/temp_folder.h"

namespace kelvarin::bench {

// Checks that the display, the Qt host and, if asked for, network namespaces can be had, connects
// to the desktop, and only then fills a temporary home and a folder with a copy of the program.
// Callers start that copy with `environment` and put its settings file beside it, so both are
// usable only after Open has returned true.
class TrayStage {
public:
    const char* display = std::getenv("KELVARIN_BENCH_DISPLAY");
    std::filesystem::path built = KELVARIN_PROGRAM;
    testing::TempFolder home;
    testing::TempFolder folder;
    std::vector<std::string> environment;
    // Made from `folder`, so it must stay declared after it: members are initialized in
    // declaration order.
    std::string program = folder.File("kelvarin");

    std::unique_ptr<XDesktop> x;

    // Connects to the display and copies the program; false, the benchmark skipped with the reason, when the
    // tray cannot be measured here (nor, with `namespaces`, a network namespace be made).
    bool Open(benchmark::State& state, bool namespaces = false) {
        std::string problem;
        // The first problem found is the one reported; later checks run only while there is none,
        // so a null display never reaches XDesktop's string parameter.
        if (display == nullptr || display[0] == '\0') problem = "no display: KELVARIN_BENCH_DISPLAY is not set";
        if (problem.empty() && !std::filesystem::exists(built.parent_path() / "kelvarin-qt.so")) problem = "no Qt host";
        if (problem.empty() && namespaces && std::system("unshare -n true") != 0) {
            problem = "no network namespace (root needed)";
        }
        if (problem.empty()) {
            x = std::make_unique<XDesktop>(display);
            problem = x->Problem();
        }
        if (!problem.empty()) {
            state.SkipWithError(problem.c_str());
            return false;
        }
        Prepare();
        return true;
    }

private:
    void Prepare() {
        std::filesystem::create_directories(home.File("runtime"));
        // Mode 0700, as the XDG rules ask of a runtime directory.
        std::filesystem::permissions(home.File("runtime"), std::filesystem::perms::owner_all);
        environment = Environment({"DISPLAY=" + std::string(display), "HOME=" + home.Path(),
                                   "XDG_RUNTIME_DIR=" + home.File("runtime"), "XDG_CONFIG_HOME=" + home.File("config"),
                                   "DBUS_SESSION_BUS_ADDRESS=disabled:", "QT_QPA_PLATFORM=xcb"});
        // copy_file throws when its target exists, so a stage can be opened successfully only
        // once.
        std::filesystem::copy_file(built, program);
        std::filesystem::copy_file(built.parent_path() / "kelvarin-qt.so", folder.File("kelvarin-qt.so"));
    }
};

}  // namespace kelvarin::bench
