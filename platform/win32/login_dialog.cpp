/*
 * Asks for a login in a modal dialog and reports which button closed it. RunLoginDialog lends the
 * procedure a local TvLogin through DWLP_USER; OK fills it, and the button's identifier comes back
 * as the dialog's result, which selects the LoginAnswer.
 */
#include "platform/win32/login_dialog.h"

#include "platform/win32/resource_ids.h"
#include "platform/win32/window_text.h"

namespace kelvarin::win32 {
namespace {

INT_PTR CALLBACK LoginDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    auto* login = reinterpret_cast<TvLogin*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
        case WM_INITDIALOG: {
            login = reinterpret_cast<TvLogin*>(lParam);
            SetWindowLongPtrA(dialog, DWLP_USER, lParam);
            SetDlgItemTextA(dialog, IDC_LOGIN_NAME, login->name.c_str());
            // Opened from the tray, the program may not own the foreground yet.
            SetForegroundWindow(dialog);
            // With a name already filled in, only the password is left to type.
            SetFocus(GetDlgItem(dialog, login->name.empty() ? IDC_LOGIN_NAME : IDC_LOGIN_PASSWORD));
            return FALSE;  // the focus is set
        }
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                // Only OK reads the fields; it then shares the clearing and closing with the other
                // two buttons.
                case IDOK:
                    login->name = WindowText(GetDlgItem(dialog, IDC_LOGIN_NAME));
                    login->password = WindowText(GetDlgItem(dialog, IDC_LOGIN_PASSWORD));
                    [[fallthrough]];
                case IDCANCEL:
                case IDC_LOGIN_FORGET:
                    // The field's own copy goes before the dialog does.
                    SetDlgItemTextA(dialog, IDC_LOGIN_PASSWORD, "");
                    EndDialog(dialog, LOWORD(wParam));
                    return TRUE;
                default:
                    return FALSE;
            }
        default:
            return FALSE;
    }
}

}  // namespace

LoginAnswer RunLoginDialog(HINSTANCE instance, HWND owner, TvLogin& login) {
    // The dialog works on this copy, so Cancel and Forget leave the caller's login as it was.
    TvLogin entered{login.name, {}};
    switch (DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_LOGIN), owner, LoginDialogProc,
                            reinterpret_cast<LPARAM>(&entered))) {
        case IDOK:
            login = entered;
            // Wiped after the assignment above, which has given the caller its own copy.
            WipeSecret(entered.password);
            return LoginAnswer::Store;
        case IDC_LOGIN_FORGET:
            return LoginAnswer::Forget;
        // IDCANCEL lands here, and so do 0 and -1 from a dialog that could not be opened.
        default:
            return LoginAnswer::Cancelled;
    }
}

}  // namespace kelvarin::win32
