// The settings window, as the core asks a host to show it.
#pragma once

#include <string>

#include "core/host/control.h"

namespace kelvarin {

enum class WindowState { Normal, Minimized, Maximized };

class SettingsWindowHost {
public:
    virtual ~SettingsWindowHost() = default;

    virtual WindowState GetWindowState() = 0;
    virtual void SetWindowState(WindowState state) = 0;
    virtual void SetWindowVisible(bool visible) = 0;
    virtual void SetTaskbarButtonVisible(bool visible) = 0;
    // The core changed what a text field (Control::Address, Control::Port), the window's line
    // (Control::FindStatus) or a check box (Control::SaveSettings, Control::StartAtSignIn) shows.
    virtual void ShowText(Control control, const std::string& text) = 0;
    virtual void ShowTicked(Control control, bool ticked) = 0;
};

}  // namespace kelvarin
