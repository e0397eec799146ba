/*
 * Passes tray callbacks, which arrive as WM_MOUSEMOVE, to a form. The class is registered first,
 * then the window is created, and AttachTrayWindow stores the form's address in it; the form must
 * outlive its use there.
 */
#include "platform/win32/tray_window.h"

#include "platform/win32/window_classes.h"

namespace kelvarin::win32 {
namespace {

LRESULT CALLBACK TrayWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    if (message == WM_MOUSEMOVE) {
        auto* form = reinterpret_cast<frmMain*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        // The pointer is null until AttachTrayWindow has run; callbacks before that are swallowed.
        if (form != nullptr) form->picTray_MouseMove(LOWORD(lParam));
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

void RegisterTrayWindowClass(HINSTANCE instance) {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = TrayWindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kTrayWindowClass;
    RegisterClassExA(&windowClass);
}

void AttachTrayWindow(HWND trayWindow, frmMain& form) {
    SetWindowLongPtrA(trayWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&form));
}

}  // namespace kelvarin::win32
