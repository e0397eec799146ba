// The settings window frmMain: a fixed-size top-level window holding the layout's controls. It
// turns the controls' notifications, the close button and the tmrPopup ticks into calls of the
// core's handlers, and shows the window in the state the core asks for.
#pragma once

#include <string>

#include "platform/win32/window_controls.h"

namespace kelvarin::win32 {

class SettingsWindow {
public:
    SettingsWindow(HINSTANCE instance, HICON programIcon);
    SettingsWindow(const SettingsWindow&) = delete;
    SettingsWindow& operator=(const SettingsWindow&) = delete;
    ~SettingsWindow();

    // From here on the window's events go to the form; the controls show its content.
    void Attach(frmMain& form);

    [[nodiscard]] HWND Window() const { return window_; }
    [[nodiscard]] HWND TrayWindow() const;
    [[nodiscard]] uint32_t Dpi() const { return dpi_; }

    [[nodiscard]] WindowState State() const;
    void SetState(WindowState state);
    void SetVisible(bool visible);
    void SetTaskbarButton(bool visible);
    // Redraws a field from the form's members.
    void Refresh(ControlId id);
    void SetPopupTimer(bool enabled, uint32_t intervalMs);

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void OnCommand(int id, int code);
    void ApplyDpi(uint32_t dpi, const RECT* suggested);
    LRESULT ColorStatic(HDC dc, HWND control);

    HWND window_ = nullptr;
    WindowControls controls_;
    frmMain* form_ = nullptr;
    uint32_t dpi_ = 96;
    UINT taskbarCreated_ = 0;
    UINT exitRequest_ = 0;
    // The state to show the window in while it is hidden: a window cannot be minimised unseen.
    WindowState hiddenState_ = WindowState::Normal;
    bool refreshing_ = false;  // the core itself is changing a field's text
    HWND focus_ = nullptr;     // the control that has the focus when the window is next activated
};

}  // namespace kelvarin::win32
