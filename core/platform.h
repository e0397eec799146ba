// The core's contract with its hosts: what the core asks of a host (the window, the tray, notices, timers,
// sockets to watch, the process, the sign-in entry, the TV's login), in the core's own terms. What the user
// and the system do comes back as the App's events (core/app/app.h, core/tray/tray_events.h).
//
// The rule that keeps the core flat: a host never calls into the App from inside one of these requests.
// Clicks, choices, notice ends, timer ticks and ready sockets are delivered from the host's event loop,
// after the request that caused them has returned. Only the modal dialogs below (message box, input box,
// login dialog) may dispatch events while they are open, as every toolkit's modal loop does; the App's
// handlers never wait, so nothing nests deeper than the dialogs the user has open.
// Sockets themselves are not here: the link reaches them directly (core/link/tcp.h). The host's event loop
// (core/loop/event_loop.h) delivers timer ticks as App::TimerFired and ready sockets as App::SocketReady.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/app/window_layout.h"
#include "core/link/login_store.h"
#include "core/link/tcp.h"
#include "core/loop/event_loop.h"
#include "core/remote/mac_address.h"
#include "core/remote/remote_buttons.h"
#include "core/tray/geometry.h"
#include "core/tray/tray_menu.h"

namespace kelvarin {

enum class WindowState { Normal, Minimized, Maximized };
enum class BoxIcon { Information, Warning };
// How the user answered a question with Yes and No; NobodyToAsk where no desktop is there to ask on.
enum class QuestionAnswer { Yes, No, NobodyToAsk };

// How the user left the login dialog.
enum class LoginAnswer { Cancelled, Store, Forget };

// A TV found on the network, as the Find dialog lists it.
struct TvListing {
    std::string address;  // dotted IPv4
    std::string name;     // may be empty: a TV found by its port alone has none
    std::string model;
    std::string udn;  // the device's unique name; may be empty
};

// What a search for TVs looks for.
struct TvSearchRequest {
    uint16_t controlPort = 10002;  // the IP-control port as the settings name it
    std::string udn;               // the one TV wanted (the search ends once it is found); empty: every TV
    uint32_t limitMs = 0;          // the search ends by then; 0: at its own pace, as the Find dialog's
    std::string tvAddress;         // the address (dotted) of the TV it is to tell about; empty: none in particular
    bool quiet = false;            // asked in passing: when no search can be made, nothing says so
};

// A notice at the tray icon: a balloon, or a desktop notification.
struct Notice {
    std::string title;
    std::string text;
};

// The remote window as the core wants it shown.
struct RemoteWindowView {
    std::string title;
    std::vector<RemoteButtonView> buttons;  // in the order Tab goes through them
    std::string onTopCaption;               // the check box that keeps the window above the others
    std::string onTopTooltip;
    bool onTop = false;
    std::string status;          // the status line
    std::optional<Point> place;  // the frame's top-left, screen pixels; none: where the desktop puts a new window
};

class Platform : public EventLoop {
public:
    Platform() = default;
    virtual ~Platform() = default;

    // --- the settings window ---
    virtual WindowState GetWindowState() = 0;
    virtual void SetWindowState(WindowState state) = 0;
    virtual void SetWindowVisible(bool visible) = 0;
    virtual void SetTaskbarButtonVisible(bool visible) = 0;
    // The core changed what a text field (Control::Address, Control::Port), the window's line
    // (Control::FindStatus) or a check box (Control::SaveSettings, Control::StartAtSignIn) shows.
    virtual void ShowText(Control control, const std::string& text) = 0;
    virtual void ShowTicked(Control control, bool ticked) = 0;

    // --- dialogs (modal) ---
    // OK button only.
    virtual void MessageBox(const std::string& text, const std::string& title, BoxIcon icon) = 0;
    // A question with Yes and No buttons.
    virtual QuestionAnswer AskYesNo(const std::string& text, const std::string& title) = 0;
    // Top-left corner in screen pixels; empty text on cancel.
    virtual std::string InputBox(const std::string& prompt, const std::string& title, const std::string& defaultText,
                                 Point topLeft) = 0;
    // Asks for the TV's login name and password: the name field comes prefilled with login.name, the
    // password is masked and empty. Store: login holds what was entered; Forget: the user asked to remove
    // the stored login; Cancelled: nothing changes.
    virtual LoginAnswer LoginDialog(TvLogin& login) = 0;
    // Lets the user pick a TV. With nothing `listed`, it searches the network as `search` says, showing that
    // it searches and listing each TV found (name, model, address); when nothing is found it says so and what
    // to check. With TVs listed, it shows those. The picked TV; none when the user cancelled or nothing was
    // found.
    virtual std::optional<TvListing> FindTvDialog(const TvSearchRequest& search,
                                                  const std::vector<TvListing>& listed) = 0;

    // --- the screen and the pointer, in screen pixels ---
    // Screen pixels per pixel of the window layout (which is drawn for 96 dots per inch).
    virtual double LayoutScale() = 0;
    // The part of the screen a dialog may use.
    virtual ScreenRect ScreenWorkArea() = 0;
    // Every screen's work area; none where the desktop does not tell.
    virtual std::vector<ScreenRect> ScreenWorkAreas() = 0;
    // Where the pointer is; none where the desktop does not tell.
    virtual std::optional<Point> PointerPosition() = 0;

    // --- the tray ---
    // Adds the program's icon with its tooltip; `menu` is what a tray that draws menus itself shows.
    // False when the desktop has no tray to hold the icon.
    virtual bool AddTrayIcon(const std::string& tooltip, const std::vector<MenuLine>& menu) = 0;
    // Removes the icon; nothing happens when none is there.
    virtual void RemoveTrayIcon() = 0;
    // The menu's lines changed (the channel mode's caption): a tray that draws the menu shows the new ones.
    virtual void TrayMenuChanged(const std::vector<MenuLine>& menu) = 0;
    // Pops the menu up, centred horizontally on the pointer; at `returnTo`, when given: the pointer is put
    // back there first where the desktop allows it (else the menu opens where the pointer is). A choice
    // comes back as MenuEntryChosen (MenuSource::ProgramPopup); none when the menu is closed without one.
    // A desktop on which the program cannot draw a menu of its own ignores the request.
    virtual void PopUpTrayMenu(const std::vector<MenuLine>& menu, std::optional<Point> returnTo) = 0;
    // Shows a notice at the icon; its end comes back as NoticeEnded. False when the desktop cannot show
    // notices (then none is showing, and no end will come).
    virtual bool ShowNotice(const Notice& notice) = 0;
    // The core no longer waits for the notice (it ended, or the core gave up on it): the icon is shown as
    // normal again.
    virtual void EndNotice() = 0;

    // --- the remote window ---
    // Shows the remote window, or brings it to the front when it is shown already. What the user does in it
    // comes back from the event loop: its buttons as App::RemoteButtonClicked, the keys of
    // core/remote/remote_keys.h as App::RemoteKeyPressed (all other keys, Tab and Space among them, are the
    // toolkit's), the check box as App::RemoteOnTopClicked, its close button as App::RemoteWindowClosed.
    virtual void ShowRemoteWindow(const RemoteWindowView& view) = 0;
    virtual void CloseRemoteWindow() = 0;
    // Where the window is now (its frame's top-left); none when it is not shown, or the desktop does not tell.
    virtual std::optional<Point> RemoteWindowPlace() = 0;
    virtual void SetRemoteOnTop(bool onTop) = 0;
    virtual void RemoteStatusChanged(const std::string& text) = 0;

    // --- the network ---
    // The hardware address that the system's neighbour table (ARP cache) holds for the IPv4 address (dotted);
    // none when it holds none.
    virtual std::optional<MacAddress> NeighbourMac(const std::string& dottedAddress) = 0;

    // --- finding TVs ---
    // Searches the network for TVs without showing anything; what it found comes back as
    // App::TvSearchEnded once it has ended, by the request's limit. One that runs is started anew (and
    // its end does not come). One for a TV at an address that the host's searches do not look at (loopback)
    // ends at once with nothing.
    virtual void StartTvSearch(const TvSearchRequest& request) = 0;

    // --- the process ---
    virtual std::string ProgramFolder() = 0;
    virtual bool SetWorkingDirectory(const std::string& folder) = 0;
    // Ends the process. The core has already run the unload steps.
    [[noreturn]] virtual void EndProgram(int exitStatus) = 0;

    // --- the entry that starts the program when the user signs in ---
    virtual bool AutostartEnabled() = 0;
    // Writes the entry (on) or removes it (off); false when that failed.
    virtual bool SetAutostart(bool on) = 0;

    // --- the TV's login ---
    virtual LoginStore& TvLoginStore() = 0;
};

}  // namespace kelvarin
