// The remote window, as the core asks a host to show it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/host/geometry.h"
#include "core/host/remote_button_view.h"

namespace kelvarin {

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

class RemoteWindowHost {
public:
    virtual ~RemoteWindowHost() = default;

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
};

}  // namespace kelvarin
