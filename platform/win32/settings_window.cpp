#include "platform/win32/settings_window.h"

#include <utility>

#include "platform/win32/close_request.h"
#include "platform/win32/process_info.h"
#include "platform/win32/window_classes.h"
#include "platform/win32/window_frame.h"
#include "platform/win32/window_owner.h"
#include "platform/win32/window_text.h"

namespace kelvarin::win32 {
namespace {

// A fixed single border with the system menu and the close button, and no minimise or maximise box.
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kWindowExStyle = WS_EX_CONTROLPARENT;

int ShowCommandFor(WindowState state) {
    switch (state) {
        case WindowState::Minimized:
            return SW_SHOWMINIMIZED;
        case WindowState::Maximized:
            return SW_SHOWMAXIMIZED;
        case WindowState::Normal:
            break;
    }
    return SW_SHOWNORMAL;
}

}  // namespace

// The class must be registered before the window is created, and the controls need the finished
// window as their parent. The first size is unscaled, because the dots per inch are known only
// once the window is on a monitor; ApplyDpi then corrects it. The window is created without
// WS_VISIBLE, so it stays hidden until SetVisible.
SettingsWindow::SettingsWindow(HINSTANCE instance, HICON programIcon, AppEvents& events) : events_(events) {
    RegisterProgramWindowClass(instance, programIcon, Procedure, kSettingsWindowClass);
    taskbarCreated_ = RegisterWindowMessageA("TaskbarCreated");
    exitRequest_ = ExitRequestMessage();
    const WindowLayout& layout = SettingsWindowLayout();
    window_ = CreateWindowExA(kWindowExStyle, kSettingsWindowClass, layout.title, kWindowStyle, CW_USEDEFAULT,
                              CW_USEDEFAULT, layout.clientWidth, layout.clientHeight, nullptr, nullptr, instance, this);
    controls_.Create(window_, instance);
    focus_ = controls_.FirstTabStop();
    ApplyDpi(GetDpiForWindow(window_), nullptr);
}

// Runs while the members are still alive, since Handle still receives messages during the
// destruction. The child controls are destroyed along with the window.
SettingsWindow::~SettingsWindow() { DestroyWindow(window_); }

void SettingsWindow::Attach(const App& app) {
    ShowText(Control::Address, app.Address());
    ShowText(Control::Port, app.Port());
    ShowTicked(Control::SaveSettings, app.SaveSettings());
    ShowTicked(Control::StartAtSignIn, app.StartAtSignIn());
}

LRESULT CALLBACK SettingsWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    auto* self = WindowOwner<SettingsWindow>(window, message, lParam);
    // While CreateWindowExA runs, window_ is still null, so the creation messages get the default
    // handling and Handle never sees a half-built object.
    if (self == nullptr || self->window_ != window) return DefWindowProcA(window, message, wParam, lParam);
    return self->Handle(message, wParam, lParam);
}

LRESULT SettingsWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == taskbarCreated_) {
        events_.ToApp([](App& app) { app.TrayEventArrived(ShellRestarted{}); });
        return 0;
    }
    if (message == exitRequest_) {
        // The installer is about to remove or replace the program's file.
        events_.ToApp([](App& app) { app.ExitClicked(); });
        return 0;
    }
    switch (message) {
        case WM_COMMAND:
            OnCommand(LOWORD(wParam), HIWORD(wParam));
            return 0;
        case WM_CTLCOLORSTATIC:
            return ColorStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
        case WM_SETCURSOR: {
            const ControlWindow* control = controls_.FindByWindow(reinterpret_cast<HWND>(wParam));
            if (control == nullptr || !control->layout->handCursor) break;
            SetCursor(LoadCursorA(nullptr, IDC_HAND));
            return TRUE;
        }
        case WM_ACTIVATE:
            if (LOWORD(wParam) == WA_INACTIVE) {
                HWND focus = GetFocus();
                if (focus != nullptr && IsChild(window_, focus)) focus_ = focus;
            } else if (HIWORD(wParam) == 0 && focus_ != nullptr) {
                SetFocus(focus_);
            }
            return 0;
        case DM_GETDEFID:
            return MAKELRESULT(IDOK, DC_HASDEFID);
        case WM_DPICHANGED:
            ApplyDpi(HIWORD(wParam), reinterpret_cast<const RECT*>(lParam));
            return 0;
        case WM_CLOSE:
            events_.ToApp([](App& app) { app.WindowClosed(); });
            return 0;
        default:
            break;
    }
    return DefWindowProcA(window_, message, wParam, lParam);
}

void SettingsWindow::OnCommand(int id, int code) {
    const ControlWindow* c = controls_.FindById(id);
    if (c == nullptr) return;
    switch (c->layout->kind) {
        case ControlKind::TextBox: {
            if (code != EN_CHANGE || refreshing_) return;
            std::string text = WindowText(c->window);
            if (c->layout->control == Control::Address) {
                events_.ToApp([text = std::move(text)](App& app) { app.AddressEdited(text); });
            } else if (c->layout->control == Control::Port) {
                events_.ToApp([text = std::move(text)](App& app) { app.PortEdited(text); });
            }
            return;
        }
        case ControlKind::CheckBox: {
            if (code != BN_CLICKED) return;
            const bool ticked = SendMessageA(c->window, BM_GETCHECK, 0, 0) == BST_CHECKED;
            if (c->layout->control == Control::SaveSettings) {
                events_.ToApp([ticked](App& app) { app.SaveSettingsClicked(ticked); });
            } else if (c->layout->control == Control::StartAtSignIn) {
                events_.ToApp([ticked](App& app) { app.StartAtSignInClicked(ticked); });
            }
            return;
        }
        case ControlKind::Button:
            if (code != BN_CLICKED) return;
            if (c->layout->control == Control::Apply) events_.ToApp([](App& app) { app.ApplyClicked(); });
            if (c->layout->control == Control::Exit) events_.ToApp([](App& app) { app.ExitClicked(); });
            if (c->layout->control == Control::Login) events_.ToApp([](App& app) { app.LoginClicked(); });
            if (c->layout->control == Control::FindTv) events_.ToApp([](App& app) { app.FindTvClicked(); });
            if (c->layout->control == Control::FollowPc) events_.ToApp([](App& app) { app.FollowPcClicked(); });
            return;
        case ControlKind::Link:
            if (code == STN_CLICKED && c->layout->control == Control::About) {
                events_.ToApp([](App& app) { app.AboutClicked(); });
            }
            return;
        default:
            return;
    }
}

LRESULT SettingsWindow::ColorStatic(HDC dc, HWND control) {
    const ControlWindow* c = controls_.FindByWindow(control);
    SetBkMode(dc, TRANSPARENT);
    // A textColor of 0 stands for the default colour, so a layout cannot ask for black by that
    // value. The brush returned below belongs to the system and must not be deleted.
    if (c != nullptr && c->layout->textColor != 0) SetTextColor(dc, c->layout->textColor);
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

// At construction suggested is null; after WM_DPICHANGED it is the rectangle that Windows proposes
// for the new monitor.
void SettingsWindow::ApplyDpi(uint32_t dpi, const RECT* suggested) {
    dpi_ = dpi;
    controls_.Layout(dpi);
    const WindowLayout& layout = SettingsWindowLayout();
    FitWindowToClient(window_, layout.clientWidth, layout.clientHeight, kWindowStyle, kWindowExStyle, dpi, suggested);
}

void SettingsWindow::ShowText(Control control, const std::string& text) {
    const ControlWindow* c = controls_.Find(control);
    if (c == nullptr) return;
    // The edit control sends EN_CHANGE before SetWindowTextA returns, so the flag has to cover
    // just this one call.
    refreshing_ = true;
    SetWindowTextA(c->window, text.c_str());
    refreshing_ = false;
}

void SettingsWindow::ShowTicked(Control control, bool ticked) {
    const ControlWindow* c = controls_.Find(control);
    if (c == nullptr) return;
    // Unlike a change of text, BM_SETCHECK sends no BN_CLICKED, so no guard is needed.
    SendMessageA(c->window, BM_SETCHECK, ticked ? BST_CHECKED : BST_UNCHECKED, 0);
}

WindowState SettingsWindow::State() const {
    if (!IsWindowVisible(window_)) return hiddenState_;
    if (IsIconic(window_)) return WindowState::Minimized;
    if (IsZoomed(window_)) return WindowState::Maximized;
    return WindowState::Normal;
}

// For a hidden window the state is only noted. For example, SetState(Minimized) and then
// SetVisible(true) shows it minimised, without bringing it to the front.
void SettingsWindow::SetState(WindowState state) {
    if (!IsWindowVisible(window_)) {
        hiddenState_ = state;
        return;
    }
    switch (state) {
        case WindowState::Minimized:
            ShowWindow(window_, SW_MINIMIZE);
            break;
        case WindowState::Maximized:
            ShowWindow(window_, SW_MAXIMIZE);
            break;
        case WindowState::Normal:
            ShowWindow(window_, SW_RESTORE);
            break;
    }
}

void SettingsWindow::SetVisible(bool visible) {
    // Without this return, showing a window already on screen would apply an old hiddenState_
    // again and could undo what the user has since done to it.
    if (visible == (IsWindowVisible(window_) != FALSE)) return;
    if (!visible) {
        // Must come before the hiding: once the window is hidden, State returns hiddenState_
        // itself and the real state is lost.
        hiddenState_ = State();
        ShowWindow(window_, SW_HIDE);
        return;
    }
    ShowWindow(window_, ShowCommandFor(hiddenState_));
    if (hiddenState_ != WindowState::Minimized) SetForegroundWindow(window_);
}

// Needs COM initialised on the calling thread. If the object cannot be made or HrInit fails, the
// button stays as it was.
void SettingsWindow::SetTaskbarButton(bool visible) {
    // The shell also gives a shown window its button by itself, and takes it away when it is hidden.
    ITaskbarList* taskbar = nullptr;
    if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList,
                                reinterpret_cast<void**>(&taskbar)))) {
        return;
    }
    // ITaskbarList requires HrInit before its other methods are called.
    if (SUCCEEDED(taskbar->HrInit())) {
        if (visible) {
            taskbar->AddTab(window_);
        } else {
            taskbar->DeleteTab(window_);
        }
    }
    taskbar->Release();
}

}  // namespace kelvarin::win32
