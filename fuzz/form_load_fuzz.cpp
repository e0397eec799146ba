// The whole start-up over any Kelvarin.ini, through the scripted host: the fields get bounded pieces of the
// file, the start place follows them, and what the exit writes loads back the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/app/app.h"
#include "core/app/settings_model.h"
#include "fuzz/check.h"
#include "tests/support/scripted_host.h"
#include "tests/support/temp_folder.h"

using kelvarin::fuzz::Check;
using kelvarin::testing::ScriptedHost;
using kelvarin::testing::TempFolder;

namespace {

struct Loaded {
    std::string address;
    std::string port;
    std::string mode;  // the menu's channel mode line
    bool inTray = false;
};

// Starts the program on the folder's settings file; with `exit`, ends through the Exit button after.
Loaded Load(const TempFolder& folder, bool exit) {
    ScriptedHost host;
    host.programFolder = folder.Path();
    kelvarin::App app(host.Parts(), {});
    host.Attach(app);
    host.Deliver([](kelvarin::App& started) { started.Start(); });
    Check(!host.exitStatus && host.Idle(), "a start without a command waits for the user");
    const std::string mode = kelvarin::testing::ChannelModeLine(app.TrayMenu());
    Check(mode == "Current Channel Mode: DTV" || mode == "Current Channel Mode: TV", "the menu shows a channel mode");
    // The port is filled in with "10002" only after the decision, so an address alone stays out of the tray.
    Check(!app.TrayIconShown() || !app.Address().empty(), "in the tray only with an address");
    Check(app.TrayIconShown() || app.Address().empty() || app.Port() == "10002",
          "out of the tray with an address only when the file had no port");
    Check(host.windowVisible != app.TrayIconShown(), "either the window or the tray icon");
    const Loaded loaded{app.Address(), app.Port(), mode, app.TrayIconShown()};
    if (exit) {
        host.Deliver([](kelvarin::App& running) { running.ExitClicked(); });
        Check(host.exitStatus == 0, "the exit saves and ends cleanly");
    }
    return loaded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const TempFolder folder;
    const std::string content(reinterpret_cast<const char*>(data), size);
    folder.Write(kelvarin::kSettingsFileName, content);
    const Loaded first = Load(folder, true);
    for (const std::string* field : {&first.address, &first.port}) {
        Check(field->size() <= size || *field == "10002", "a field is a piece of the file");
        Check(field->find_first_of(",\r\n=") == std::string::npos, "a field holds no separator");
    }
    Check(!first.port.empty(), "the port is never left empty");
    const Loaded second = Load(folder, false);
    Check(second.address == first.address && second.port == first.port && second.mode == first.mode,
          "what the exit wrote loads back the same");
    Check(second.inTray == !second.address.empty(), "with an address saved, the next start is in the tray");
    return 0;
}
