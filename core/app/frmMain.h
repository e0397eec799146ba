// The settings window: all of the program's state and every event handler. Its members are
// defined in the folder of the part that owns them (app/, link/, tray/, commands/).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/link/modTCP.h"
#include "core/platform.h"
#include "core/tray/modAPI.h"

namespace kelvarin {

enum class AutostartSwitch;
struct CommandLineRequest;

inline constexpr const char* kSettingsFileName = "Kelvarin.ini";
inline constexpr uint32_t kTrayIconId = 123;
inline constexpr uint32_t WM_MOUSEMOVE = 512;
inline constexpr uint32_t WM_LBUTTONDOWN = 513;
inline constexpr uint32_t WM_LBUTTONDBLCLK = 515;
inline constexpr uint32_t WM_RBUTTONUP = 517;
inline constexpr uint32_t NIN_BALLOONHIDE = 1027;
inline constexpr uint32_t NIN_BALLOONTIMEOUT = 1028;
inline constexpr uint32_t NIN_BALLOONUSERCLICK = 1029;
inline constexpr uint32_t kPopupIntervalMs = 50;
inline constexpr uint32_t kNoticeTimeoutMs = 900000;
// Some shells never report a balloon's end; no notice may hold its caller longer than this.
inline constexpr double kNoticeWaitLimitSeconds = 30.0;
inline constexpr double kReplyWindowSeconds = 0.2;
// How long each step of the TV's login may take: its prompt, its password prompt, its acceptance.
inline constexpr double kLoginStepSeconds = 1.0;

class frmMain {
public:
    explicit frmMain(Platform& host);

    // --- events the host delivers ---
    void Form_Load();
    [[noreturn]] void Window_Close();  // the close button, or the system shutting down
    void Shell_Restarted();            // the shell came back after a crash and knows no icons
    void cmdInit_Click() { MinimizeToTray(); }
    void cmdExit_Click() { ExitProgram(); }
    void lblInfo_Click() { ShowAbout(); }
    void txtTVAddr_Change(const std::string& text) { txtTVAddr = text; }
    void txtTVPort_Change(const std::string& text) { txtTVPort = text; }
    void chkSave_Click(bool ticked) { chkSave = ticked; }
    void chkAutostart_Click(bool ticked);
    void picTray_MouseMove(double x);  // the tray callback: the event number comes as X
    // An entry of TrayMenuItems chosen from a menu that the shell drew itself, by its index.
    void ShellMenu_Click(int index);
    void tmrPopup_Timer();

    // --- the tray menu's entries ---
    void mnuTVOff_Click();
    void mnuMute_Click();
    void mnuVolUp_Click() { StepVolume(5); }
    void mnuVolDown_Click() { StepVolume(-5); }
    void mnuVolZero_Click();
    void mnuChChanMode_Click() { ToggleChannelMode(); }
    void mnuChanUp_Click();
    void mnuChanDown_Click();
    void mnuChanNumber_Click() { EnterChannelNumber(); }
    void mnuTTX_Click();
    void mnuRestore_Click() { RestoreFromTray(); }
    void mnuAbout_Click() { ShowAbout(); }
    void mnuExit_Click() { ExitProgram(); }

    // --- operations ---
    [[noreturn]] void ExitProgram();
    void ShowAbout();
    void MinimizeToTray();
    void RestoreFromTray();
    void ModifyTrayIcon();
    void ShowNoticeAndWait(const std::string& text, const std::string& title);
    void ShowTrayMenu();
    // The tray menu's lines as they stand (the channel mode's caption included), for a shell that draws it.
    [[nodiscard]] std::vector<PopupItem> TrayMenuItems() const;
    std::string SendTVCommand(const std::string& command);
    void ToggleChannelMode();
    void StepVolume(int16_t step);
    void EnterChannelNumber();

    // --- the TV's login ---
    void cmdLogin_Click() { EnterTvLogin(); }
    // The login dialog, then the host's store; false when nothing changed or the store failed (said so).
    bool EnterTvLogin();
    // Removes the stored login; false when it could not be removed (said so).
    bool ForgetTvLogin();

    // --- the controls' content ---
    std::string txtTVAddr;
    std::string txtTVPort;
    bool chkSave = true;
    bool chkAutostart = false;  // the sign-in entry as the host finds it; never in Kelvarin.ini
    std::string mnuChanMode = "Current Channel Mode: TV";
    uint32_t picTray = 0;  // the icon it holds
    uint32_t picTrayNormal = 0;
    bool tmrPopupEnabled = false;

    // --- the window's variables ---
    bool BalloonOpen = false;
    bool LeftClicked = false;
    bool ChanModeDTV = true;
    int32_t OldX = 0;
    int32_t OldY = 0;
    WindowState OldWinState = WindowState::Normal;
    modAPI Api;

    [[nodiscard]] modTCP::SocketHandle TVSocketHandle() const { return TVSocket; }
    [[nodiscard]] bool TrayIconShown() const { return iconInTray_; }
    [[nodiscard]] bool FailureReported() const { return failureReported_; }

private:
    void OpenTVConnection();
    void PauseForReply();
    void ApplyLoginSwitches(const CommandLineRequest& request);
    enum class LoginOutcome { NotAsked, LoggedIn, Rejected, Unsendable, LinkTaken };
    enum class TextArrival { Seen, TimedOut, Closed, LinkTaken };
    std::optional<TvLogin> LoadTvLogin();
    LoginOutcome LogIn(const TvLogin& login, uint32_t opening);
    TextArrival AwaitText(const char* text, uint32_t opening);
    [[nodiscard]] bool LinkIsOurs(uint32_t opening) const { return TVSocket != 0 && linkOpenings_ == opening; }
    void Form_QueryUnload();
    void Form_Unload();
    [[noreturn]] void UnloadAndEnd();
    void ReadSettingsFile();
    bool WriteSettingsFile();
    void ApplyChannelModeCaption();
    void BalloonClosed();
    void RequestReopen();
    void RunTrayMenuEntry(int index);
    void SendFixedCommand(const char* command);
    void ShowAutostartState();
    void ApplyAutostartSwitch(AutostartSwitch which);
    void ShowMessage(const std::string& text, const std::string& title, BoxIcon icon);

    [[nodiscard]] std::string SettingsPath() const;

    Platform& host_;
    modTCP::SocketHandle TVSocket = 0;
    uint32_t linkOpenings_ = 0;  // counts OpenTVConnection, so an exchange knows when another took its link
    std::string programFolder_;
    bool iconInTray_ = false;
    bool socketsStarted_ = false;
    bool failureReported_ = false;
};

}  // namespace kelvarin
