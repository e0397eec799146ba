// The whole start-up over any Kelvarin.ini, through the scripted host: the fields get bounded pieces
// of the file, the channel mode and its caption agree, and what the exit writes loads back the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/app/frmMain.h"
#include "fuzz/check.h"
#include "tests/support/scripted_host.h"
#include "tests/support/temp_folder.h"

using kelvarin::fuzz::Check;
using kelvarin::testing::RunUntilEnd;
using kelvarin::testing::ScriptedHost;
using kelvarin::testing::TempFolder;

namespace {

struct Loaded {
    std::string address;
    std::string port;
    bool dtv = true;
    bool inTray = false;
};

// Loads the window from the folder's settings file; with `exit`, ends through ExitProgram after.
Loaded Load(const TempFolder& folder, bool exit) {
    ScriptedHost host;
    kelvarin::frmMain form(host);
    host.form = &form;
    host.programFolder = folder.Path();
    Check(RunUntilEnd([&] { form.Form_Load(); }) == -1, "a load without a command keeps running");
    Check(form.mnuChanMode == (form.ChanModeDTV ? "Current Channel Mode: DTV" : "Current Channel Mode: TV"),
          "the caption shows the channel mode");
    // The port is filled in with "10002" only after the decision, so an address alone stays out of the tray.
    Check(!form.TrayIconShown() || !form.txtTVAddr.empty(), "in the tray only with an address");
    Check(form.TrayIconShown() || form.txtTVAddr.empty() || form.txtTVPort == "10002",
          "out of the tray with an address only when the file had no port");
    Check(host.windowVisible != form.TrayIconShown(), "either the window or the tray icon");
    const Loaded loaded{form.txtTVAddr, form.txtTVPort, form.ChanModeDTV, form.TrayIconShown()};
    if (exit) Check(RunUntilEnd([&] { form.mnuExit_Click(); }) == 0, "the exit saves and ends cleanly");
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
    Check(first.port.empty() == false, "the port is never left empty");
    const Loaded second = Load(folder, false);
    Check(second.address == first.address && second.port == first.port && second.dtv == first.dtv,
          "what the exit wrote loads back the same");
    Check(second.inTray == !second.address.empty(), "with an address saved, the next start is in the tray");
    return 0;
}
