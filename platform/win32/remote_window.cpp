#include "platform/win32/remote_window.h"

#include "core/remote/remote_layout.h"
#include "platform/win32/process_info.h"
#include "platform/win32/remote_keys_win32.h"
#include "platform/win32/window_classes.h"
#include "platform/win32/window_controls.h"
#include "platform/win32/window_frame.h"
#include "platform/win32/window_owner.h"

namespace kelvarin::win32 {
namespace {

constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kWindowExStyle = WS_EX_CONTROLPARENT;
// A button's id is this plus its RemoteButtonId.
constexpr int kFirstButtonId = 2000;
constexpr int kOnTopId = 1900;
constexpr int kStatusId = 1901;

// Created with no size; Layout places it. For a child window the menu parameter carries the
// control's identifier.
HWND MakeChild(HWND parent, HINSTANCE instance, const char* windowClass, const std::string& text, DWORD style, int id) {
    return CreateWindowExA(0, windowClass, text.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
}

}  // namespace

RemoteWindow::RemoteWindow(HINSTANCE instance, HICON programIcon, AppEvents& events)
    : instance_(instance), events_(events) {
    RegisterProgramWindowClass(instance, programIcon, Procedure, kRemoteWindowClass);
}

// The window goes first and takes its controls with it, since they use the font until then.
RemoteWindow::~RemoteWindow() {
    if (window_ != nullptr) DestroyWindow(window_);
    if (font_ != nullptr) DeleteObject(font_);
}

void RemoteWindow::Create(const RemoteWindowView& view) {
    window_ =
        CreateWindowExA(kWindowExStyle, kRemoteWindowClass, view.title.c_str(), kWindowStyle, CW_USEDEFAULT,
                        CW_USEDEFAULT, RemoteClientWidth(), RemoteClientHeight(), nullptr, nullptr, instance_, this);
    // Created in the table's order, which is the order Tab goes through them.
    for (const RemoteButtonView& b : view.buttons) {
        buttons_.push_back({b, MakeChild(window_, instance_, "BUTTON", b.caption, WS_TABSTOP | BS_PUSHBUTTON,
                                         kFirstButtonId + static_cast<int>(b.id))});
    }
    onTop_ = MakeChild(window_, instance_, "BUTTON", view.onTopCaption, WS_TABSTOP | BS_AUTOCHECKBOX, kOnTopId);
    onTopTooltip_ = view.onTopTooltip;
    status_ = MakeChild(window_, instance_, "STATIC", view.status, SS_LEFT | SS_NOPREFIX, kStatusId);
    AddTooltips();
    Layout(GetDpiForWindow(window_), nullptr);
}

void RemoteWindow::AddTooltips() {
    tooltip_ = MakeTooltipWindow(window_, instance_);
    // Long enough for the longest description; wider ones wrap.
    SendMessageA(tooltip_, TTM_SETMAXTIPWIDTH, 0, 320);
    for (const Button& b : buttons_) AddTooltip(tooltip_, window_, b.window, b.view.tooltip.c_str());
    AddTooltip(tooltip_, window_, onTop_, onTopTooltip_.c_str());
}

void RemoteWindow::Layout(uint32_t dpi, const RECT* suggested) {
    const HFONT old = font_;
    const WindowLayout& layout = SettingsWindowLayout();
    font_ = MakeLayoutFont(layout.fontName, layout.fontPoints, dpi, false, false);
    const auto place = [dpi, this](HWND control, int x, int y, int width, int height) {
        SetWindowPos(control, nullptr, ScaleToDpi(x, dpi), ScaleToDpi(y, dpi), ScaleToDpi(width, dpi),
                     ScaleToDpi(height, dpi), SWP_NOZORDER | SWP_NOACTIVATE);
        SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
    };
    for (const Button& b : buttons_) {
        place(b.window, kRemoteGap + b.view.column * (kRemoteButtonWidth + kRemoteGap), RemoteRowTop(b.view.row),
              b.view.columnSpan * kRemoteButtonWidth + (b.view.columnSpan - 1) * kRemoteGap, kRemoteButtonHeight);
    }
    const int inner = RemoteClientWidth() - 2 * kRemoteGap;
    const int rows = RemoteGridRows();
    place(onTop_, kRemoteGap, RemoteRowTop(rows), inner, kRemoteButtonHeight);
    place(status_, kRemoteGap, RemoteRowTop(rows + 1), inner, kRemoteStatusHeight);
    if (old != nullptr) DeleteObject(old);

    FitWindowToClient(window_, RemoteClientWidth(), RemoteClientHeight(), kWindowStyle, kWindowExStyle, dpi, suggested);
}

LRESULT CALLBACK RemoteWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    auto* self = WindowOwner<RemoteWindow>(window, message, lParam);
    // window_ is still null while CreateWindowExA runs, so messages sent during creation get the
    // default handling.
    if (self == nullptr || self->window_ != window) return DefWindowProcA(window, message, wParam, lParam);
    return self->Handle(message, wParam, lParam);
}

LRESULT RemoteWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            OnCommand(LOWORD(wParam), HIWORD(wParam));
            return 0;
        // Sent for the status line and the checkbox; both get the dialog grey behind their text.
        // The brush belongs to the system and must not be deleted.
        case WM_CTLCOLORSTATIC:
            SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        case WM_DPICHANGED:
            Layout(HIWORD(wParam), reinterpret_cast<const RECT*>(lParam));
            return 0;
        case WM_CLOSE:
            // The core decides: it keeps the place, then hides the window.
            events_.ToApp([](App& app) { app.RemoteWindowClosed(); });
            // Not passed on to DefWindowProcA, which would destroy the window and leave window_
            // dangling.
            return 0;
        default:
            return DefWindowProcA(window_, message, wParam, lParam);
    }
}

void RemoteWindow::OnCommand(int id, int code) {
    if (code != BN_CLICKED) return;
    if (id == kOnTopId) {
        // An automatic checkbox changes its tick before it reports the click, so this reads the
        // new state.
        const bool ticked = SendMessageA(onTop_, BM_GETCHECK, 0, 0) == BST_CHECKED;
        events_.ToApp([ticked](App& app) { app.RemoteOnTopClicked(ticked); });
        return;
    }
    for (const Button& b : buttons_) {
        if (kFirstButtonId + static_cast<int>(b.view.id) != id) continue;
        // Captures the identifier by value, not a reference into buttons_. An identifier that
        // matches no button is ignored.
        events_.ToApp([button = b.view.id](App& app) { app.RemoteButtonClicked(button); });
        return;
    }
}

// Keys the remote knows are taken before IsDialogMessageA sees them; otherwise Enter, Escape and
// the arrows would work as dialog keys. Tab, Space and the rest still reach it. Messages for other
// windows are left alone.
bool RemoteWindow::TakeMessage(MSG& message) {
    if (window_ == nullptr || (message.hwnd != window_ && !IsChild(window_, message.hwnd))) return false;
    if (message.message == WM_KEYDOWN) {
        // GetKeyState gives a negative value while the key is down, as of the message being
        // handled.
        const bool shift = GetKeyState(VK_SHIFT) < 0;
        const bool controlOrAlt = GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0;
        if (const std::optional<RemoteKeyPress> press =
                RemoteKeyFromKeyDown(message.wParam, message.lParam, shift, controlOrAlt)) {
            events_.ToApp([p = *press](App& app) { app.RemoteKeyPressed(p); });
            return true;
        }
    }
    return IsDialogMessageA(window_, &message) != FALSE;
}

// Title, captions and tooltips come from the first view only; later ones update the tick, the
// status and, when given, the place. All this happens before ShowWindow, so the window does not
// appear in one spot and jump to another.
void RemoteWindow::Show(const RemoteWindowView& view) {
    const bool created = window_ == nullptr;
    if (created) Create(view);
    SendMessageA(onTop_, BM_SETCHECK, view.onTop ? BST_CHECKED : BST_UNCHECKED, 0);
    SetOnTop(view.onTop);
    ShowStatus(view.status);
    if (view.place) {
        SetWindowPos(window_, nullptr, view.place->x, view.place->y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ShowWindow(window_, IsIconic(window_) ? SW_RESTORE : SW_SHOW);
    SetForegroundWindow(window_);
    // Only a new window puts the focus on the first button; a later Show does not move it there.
    if (created && !buttons_.empty()) SetFocus(buttons_.front().window);
}

void RemoteWindow::Hide() {
    if (window_ != nullptr) ShowWindow(window_, SW_HIDE);
}

// None while hidden or minimised: a minimised window's rectangle is not where it will stand once
// restored.
std::optional<Point> RemoteWindow::Place() const {
    if (window_ == nullptr || !IsWindowVisible(window_) || IsIconic(window_)) return std::nullopt;
    RECT r{};
    GetWindowRect(window_, &r);
    return Point{r.left, r.top};
}

// BM_SETCHECK sends no BN_CLICKED, so setting the tick here does not come back to the App as a
// click.
void RemoteWindow::SetOnTop(bool onTop) {
    if (window_ == nullptr) return;
    SendMessageA(onTop_, BM_SETCHECK, onTop ? BST_CHECKED : BST_UNCHECKED, 0);
    SetWindowPos(window_, onTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Does nothing before the first Show, whose view brings its own status text.
void RemoteWindow::ShowStatus(const std::string& text) {
    if (status_ != nullptr) SetWindowTextA(status_, text.c_str());
}

}  // namespace kelvarin::win32
