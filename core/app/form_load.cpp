/*
 * Carries the program from start to end: Form_Load reads the settings, starts the sockets, obeys
 * the command line, then goes to the tray or shows the window. ExitProgram writes the same fields
 * back. The ways out here meet in UnloadAndEnd, which closes the link before it ends the process.
 */
#include <exception>

#include "core/app/command_line.h"
#include "core/app/frmMain.h"
#include "core/app/settings_file.h"
#include "core/app/settings_path.h"

namespace kelvarin {
namespace {

// A failing step of the start-up is skipped and the next one runs.
template <typename Step>
void SkipOnFailure(Step&& step) {
    try {
        step();
    } catch (const std::exception&) {  // NOLINT(bugprone-empty-catch): skipping is the rule here
    }
}

}  // namespace

frmMain::frmMain(Platform& host) : Api(host), host_(host) { picTrayNormal = host.ProgramIconHandle(); }

std::string frmMain::SettingsPath() const { return PathInFolder(programFolder_, kSettingsFileName); }

// Items are told apart by position, not by name: 2 is the address, 3 the port, 6 the mode, so
// headings and the blank line count too. A missing file leaves address and port as they are.
void frmMain::ReadSettingsFile() {
    const std::optional<std::string> content = ReadSettingsBytes(SettingsPath());
    std::optional<std::string> mode;
    if (content) {
        SettingsItemReader reader(*content);
        for (int item = 1; item <= 6; ++item) {
            const std::optional<std::string> text = reader.Next();
            if (!text) continue;
            const std::optional<std::string> value = ItemValue(*text);
            if (!value) continue;
            if (item == 2) txtTVAddr = *value;
            if (item == 3) txtTVPort = *value;
            if (item == 6) mode = *value;
        }
    }
    // Anything but exactly "TV", a missing file included, means DTV.
    ChanModeDTV = !(mode && *mode == "TV");
    ApplyChannelModeCaption();
    host_.ControlChanged(ControlId::txtTVAddr);
    host_.ControlChanged(ControlId::txtTVPort);
}

void frmMain::ApplyChannelModeCaption() {
    mnuChanMode = ChanModeDTV ? "Current Channel Mode: DTV" : "Current Channel Mode: TV";
}

void frmMain::Form_Load() {
    programFolder_ = host_.ProgramFolder();
    host_.SetWorkingDirectory(programFolder_);
    SkipOnFailure([&] { ReadSettingsFile(); });
    ShowAutostartState();
    picTray = picTrayNormal;
    if (modTCP::SocketStartup() != 0) {
        ShowMessage("The TCP Stack could not be initialized.", "WinSock Error", BoxIcon::Warning);
        UnloadAndEnd();
    }
    // Set only after a successful start, so that the failure path above unloads without
    // SocketCleanup.
    socketsStarted_ = true;
    CommandLineRequest request;
    SkipOnFailure([&] { request = ParseCommandLine(host_.CommandLine()); });
    if (request.autostart != AutostartSwitch::None) {
        ApplyAutostartSwitch(request.autostart);
        // Only the entry was asked for: Kelvarin.ini is left as it is.
        if (!request.hasCommand && !request.tray) UnloadAndEnd();
    }
    if (request.login || request.forgetLogin) ApplyLoginSwitches(request);
    if (request.hasCommand) {
        SkipOnFailure([&] { SendTVCommand(request.command); });
        // Reached even when sending threw: without "/TRAY" the program ends after the command,
        // saving the settings if chkSave is set.
        if (!request.tray) ExitProgram();
    }
    if (!txtTVAddr.empty() && !txtTVPort.empty()) SkipOnFailure([&] { MinimizeToTray(); });
    // Filled in after the tray check: with no stored port the window opens, showing 10002, instead
    // of going to the tray.
    if (txtTVPort.empty()) {
        txtTVPort = "10002";
        host_.ControlChanged(ControlId::txtTVPort);
    }
    if (!iconInTray_) host_.SetWindowVisible(true);
}

// One call is enough to make UnloadAndEnd end the program with exit code 1.
void frmMain::ShowMessage(const std::string& text, const std::string& title, BoxIcon icon) {
    failureReported_ = true;
    host_.MessageBox(text, title, icon);
}

void frmMain::ExitProgram() {
    if (chkSave && !WriteSettingsFile()) {
        ShowMessage("The settings could not be saved to Kelvarin.ini. The file was left as it was.",
                    "Kelvarin Error", BoxIcon::Warning);
    }
    UnloadAndEnd();
}

bool frmMain::WriteSettingsFile() {
    return ReplaceFileAtomically(SettingsPath(), FormatSettingsFile(txtTVAddr, txtTVPort, ChanModeDTV));
}

// Unlike ExitProgram, closing the window saves nothing.
void frmMain::Window_Close() { UnloadAndEnd(); }

// The socket is closed before the cleanup; clearing the flag keeps a second call from cleaning up
// twice.
void frmMain::Form_QueryUnload() {
    modTCP::TcpClose(TVSocket);
    if (socketsStarted_) modTCP::SocketCleanup();
    socketsStarted_ = false;
}

void frmMain::UnloadAndEnd() {
    Form_QueryUnload();
    Form_Unload();
    host_.EndProgram(failureReported_ ? 1 : 0);
    std::terminate();  // EndProgram never returns; nothing of the program may run after it
}

}  // namespace kelvarin
