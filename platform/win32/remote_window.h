// The remote window on Windows: a top-level window with a push button for each of the core's table, placed on
// the table's grid and scaled to the window's dots per inch, each with its tooltip; the "Keep on top" check
// box and the status line below them. The captions are what screen readers say. Its keys reach the App
// before the dialog manager sees them (TakeMessage, from the message loop); clicks, the check box and the
// close button become the App's events.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/win32/app_events.h"
#include "platform/win32/win32_api.h"

namespace kelvarin::win32 {

class RemoteWindow {
public:
    RemoteWindow(HINSTANCE instance, HICON programIcon, AppEvents& events);
    RemoteWindow(const RemoteWindow&) = delete;
    RemoteWindow& operator=(const RemoteWindow&) = delete;
    ~RemoteWindow();

    [[nodiscard]] HWND Window() const { return window_; }

    // Made the first time, brought to the front after.
    void Show(const RemoteWindowView& view);
    void Hide();
    [[nodiscard]] std::optional<Point> Place() const;
    void SetOnTop(bool onTop);
    void ShowStatus(const std::string& text);

    // A message of the window or one of its controls, from the message loop: a key that the App takes, or one
    // of the dialog manager's (Tab, Space on a button); true when it was taken.
    bool TakeMessage(MSG& message);

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void Create(const RemoteWindowView& view);
    void AddTooltips();
    void Layout(uint32_t dpi, const RECT* suggested);
    void OnCommand(int id, int code);

    struct Button {
        RemoteButtonView view;
        HWND window;
    };

    HINSTANCE instance_;
    AppEvents& events_;
    HWND window_ = nullptr;
    std::vector<Button> buttons_;
    HWND onTop_ = nullptr;
    std::string onTopTooltip_;
    HWND status_ = nullptr;
    HWND tooltip_ = nullptr;
    HFONT font_ = nullptr;
};

}  // namespace kelvarin::win32
