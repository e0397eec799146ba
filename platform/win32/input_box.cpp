/*
 * Runs a modal prompt and hands back the typed text. RunInputBox keeps an InputBoxSession on its
 * stack and passes its address through DialogBoxParamA; the procedure receives it with
 * WM_INITDIALOG, keeps it in DWLP_USER and writes the answer there before ending the dialog.
 * DialogBoxParamA returns only once the dialog is gone, so the session outlives the pointer to it.
 */
#include "platform/win32/input_box.h"

#include "platform/win32/resource_ids.h"
#include "platform/win32/window_text.h"

namespace kelvarin::win32 {
namespace {

struct InputBoxSession {
    const InputBoxRequest* request;
    std::string entered;
};

INT_PTR CALLBACK InputBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    // Null for messages that arrive before WM_INITDIALOG, such as WM_SETFONT.
    auto* session = reinterpret_cast<InputBoxSession*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
        case WM_INITDIALOG: {
            session = reinterpret_cast<InputBoxSession*>(lParam);
            SetWindowLongPtrA(dialog, DWLP_USER, lParam);
            const InputBoxRequest& request = *session->request;
            SetWindowTextA(dialog, request.title.c_str());
            SetDlgItemTextA(dialog, IDC_INPUT_PROMPT, request.prompt.c_str());
            HWND text = GetDlgItem(dialog, IDC_INPUT_TEXT);
            SetWindowTextA(text, request.defaultText.c_str());
            // 0 to -1 selects the whole default text, so the first character typed replaces it.
            SendMessageA(text, EM_SETSEL, 0, -1);
            SetWindowPos(dialog, nullptr, request.topLeft.x, request.topLeft.y, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            // Opened from the tray, the program may not own the foreground yet.
            SetForegroundWindow(dialog);
            SetFocus(text);
            return FALSE;  // the focus is set
        }
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                session->entered = WindowText(GetDlgItem(dialog, IDC_INPUT_TEXT));
                EndDialog(dialog, IDOK);
                return TRUE;
            }
            if (LOWORD(wParam) == IDCANCEL) {
                session->entered.clear();
                EndDialog(dialog, IDCANCEL);
                return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
    }
}

}  // namespace

std::string RunInputBox(HINSTANCE instance, HWND owner, const InputBoxRequest& request) {
    InputBoxSession session{&request, {}};
    const INT_PTR result = DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_INPUTBOX), owner, InputBoxProc,
                                           reinterpret_cast<LPARAM>(&session));
    // A dialog that could not be created gives 0 or -1, which counts as cancelled. The caller
    // cannot tell an empty field confirmed with OK from Cancel.
    return result == IDOK ? session.entered : std::string();
}

}  // namespace kelvarin::win32
