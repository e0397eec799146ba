// The core's contract with its hosts: every service the core asks of a host (the window toolkit,
// the shell's tray, the pointer and the TV's login). Hosts include it; the core includes no host's folder.
// Sockets are not here; modTCP reaches them directly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/link/login_store.h"

namespace kelvarin {

struct NotifyIconData;

enum class WindowState { Normal, Minimized, Maximized };
enum class BoxIcon { Information, Warning };

struct Point {
    int32_t x = 0;
    int32_t y = 0;
};

struct ScreenRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// One line of a popup menu as the host draws it.
struct PopupItem {
    std::string caption;  // "&" marks the access key; empty for a separator
    bool separator = false;
    bool enabled = true;
    bool isDefault = false;  // drawn in bold
};

// How the user left the login dialog.
enum class LoginAnswer { Cancelled, Store, Forget };

// Fields of the settings window whose content the core may change.
enum class ControlId { txtTVAddr, txtTVPort, chkSave };

// Shell_NotifyIcon messages.
inline constexpr uint32_t NIM_ADD = 0;
inline constexpr uint32_t NIM_MODIFY = 1;
inline constexpr uint32_t NIM_DELETE = 2;
inline constexpr uint32_t NIM_SETVERSION = 4;

// Popup flags, in TrackPopupMenu's values.
inline constexpr uint32_t TPM_RIGHTBUTTON = 2;
inline constexpr uint32_t TPM_CENTERALIGN = 4;

class Platform {
public:
    Platform() = default;
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;
    virtual ~Platform() = default;

    // --- window toolkit ---
    virtual WindowState GetWindowState() = 0;
    virtual void SetWindowState(WindowState state) = 0;
    virtual void SetWindowVisible(bool visible) = 0;
    virtual void SetTaskbarButtonVisible(bool visible) = 0;
    // The core changed what a control shows; the host redraws it from frmMain.
    virtual void ControlChanged(ControlId id) = 0;
    // Modal, OK button only.
    virtual void MessageBox(const std::string& text, const std::string& title, BoxIcon icon) = 0;
    // Modal; top-left corner in 1/1440 inch from the screen's top-left; empty text on cancel.
    virtual std::string InputBox(const std::string& prompt, const std::string& title, const std::string& defaultText,
                                 int32_t leftTwips, int32_t topTwips) = 0;
    virtual int32_t TwipsPerPixelX() = 0;
    virtual int32_t TwipsPerPixelY() = 0;
    // The part of the screen a dialog may use, in pixels.
    virtual ScreenRect ScreenWorkArea() = 0;
    // Pops the menu up at the pointer and returns the index of the chosen entry, or -1.
    virtual int PopupMenu(const std::vector<PopupItem>& items, uint32_t flags) = 0;
    // tmrPopup: the host calls frmMain::tmrPopup_Timer when it fires, until stopped.
    virtual void SetTimer(bool enabled, uint32_t intervalMs) = 0;
    virtual void ProcessPendingEvents() = 0;
    // Dispatches events as they arrive; returns once one was handled or the time is up.
    virtual void WaitForEvents(double seconds) = 0;
    // Seconds with fractions, steadily increasing.
    virtual double Clock() = 0;
    virtual void Sleep(uint32_t ms) = 0;
    virtual std::string ProgramFolder() = 0;
    virtual bool SetWorkingDirectory(const std::string& folder) = 0;
    // The program's arguments as one text, without the program's name.
    virtual std::string CommandLine() = 0;
    // Ends the process. The core has already run the unload steps.
    [[noreturn]] virtual void EndProgram(int exitStatus) = 0;

    // --- the shell's tray ---
    virtual bool ShellNotifyIcon(uint32_t message, const NotifyIconData& record) = 0;
    // The window of picTray, where the tray callbacks arrive.
    virtual uint32_t TrayWindowHandle() = 0;
    // The program's 32 x 32 icon, as the shell takes it.
    virtual uint32_t ProgramIconHandle() = 0;

    // --- the pointer ---
    virtual bool GetCursorPos(Point& point) = 0;
    virtual bool SetCursorPos(int32_t x, int32_t y) = 0;
    virtual bool ScreenToClient(uint32_t window, Point& point) = 0;
    virtual bool ClientToScreen(uint32_t window, Point& point) = 0;

    // --- the TV's login ---
    virtual LoginStore& TvLoginStore() = 0;
    // Modal. Asks for the TV's login name and password: the name field comes prefilled with
    // login.name, the password is masked. Store: login holds what was entered; Forget: the user asked
    // to remove the stored login; Cancelled: nothing changes.
    virtual LoginAnswer LoginDialog(TvLogin& login) = 0;
};

}  // namespace kelvarin
