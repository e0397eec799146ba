// The settings window: a fixed-size top-level window holding the layout's controls. It turns the controls'
// notifications, the close button and the shell's restart into the App's events, and shows the window in
// the state the App asks for.
#pragma once

#include <string>

#include "platform/win32/app_events.h"
#include "platform/win32/window_controls.h"

namespace kelvarin::win32 {

class SettingsWindow {
public:
    SettingsWindow(HINSTANCE instance, HICON programIcon, AppEvents& events);
    SettingsWindow(const SettingsWindow&) = delete;
    SettingsWindow& operator=(const SettingsWindow&) = delete;
    ~SettingsWindow();

    // The fields show what the App holds.
    void Attach(const App& app);

    [[nodiscard]] HWND Window() const { return window_; }
    [[nodiscard]] uint32_t Dpi() const { return dpi_; }

    [[nodiscard]] WindowState State() const;
    void SetState(WindowState state);
    void SetVisible(bool visible);
    void SetTaskbarButton(bool visible);
    void ShowText(Control control, const std::string& text);
    void ShowTicked(Control control, bool ticked);

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void OnCommand(int id, int code);
    void ApplyDpi(uint32_t dpi, const RECT* suggested);
    LRESULT ColorStatic(HDC dc, HWND control);

    HWND window_ = nullptr;
    WindowControls controls_;
    AppEvents& events_;
    uint32_t dpi_ = 96;
    UINT taskbarCreated_ = 0;
    UINT exitRequest_ = 0;
    // The state to show the window in while it is hidden: a window cannot be minimised unseen.
    WindowState hiddenState_ = WindowState::Normal;
    bool refreshing_ = false;  // the App itself is changing a field's text
    HWND focus_ = nullptr;     // the control that has the focus when the window is next activated
};

}  // namespace kelvarin::win32
