/*
 * Runs the modal dialog in which the user picks a TV, and returns the pick. A FindSession on
 * RunFindDialog's stack ties the parts together: the dialog procedure reaches it through the
 * window's user data, and the finder's callbacks hold a reference to it. Begin fills the list
 * either from TVs already known or from a new search, AddLine adds each one, and Accept copies the
 * selected one into the session before the dialog closes.
 */
#include "platform/win32/find_dialog.h"

#include "core/app/tv_finding.h"
#include "platform/win32/resource_ids.h"

namespace kelvarin::win32 {
namespace {

struct FindSession {
    TvFinder& finder;
    const discovery::SearchOptions& options;
    const std::vector<TvListing>& listed;
    HWND dialog = nullptr;
    // Entry n belongs to line n, so the list box has to keep the order of adding; one that sorts
    // would make Accept return another TV.
    std::vector<TvListing> shown;  // by the list's lines
    // Set by Accept alone, so cancelling returns none.
    std::optional<TvListing> picked;
};

// Names and models come from the TVs' descriptions in UTF-8.
std::wstring Wide(const std::string& utf8) {
    // MultiByteToWideChar treats a length of 0 as an error.
    if (utf8.empty()) return {};
    // The first call only measures. As the length is passed, no terminator is counted: the two
    // bytes of "é" give a size of 1.
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
    return wide;
}

LRESULT SelectedLine(HWND dialog) { return SendDlgItemMessageW(dialog, IDC_FIND_LIST, LB_GETCURSEL, 0, 0); }

// OK is enabled just while a line is selected.
void ShowWhetherPicked(HWND dialog) { EnableWindow(GetDlgItem(dialog, IDOK), SelectedLine(dialog) != LB_ERR); }

void AddLine(FindSession& session, const TvListing& tv) {
    const std::wstring line = Wide(FoundTvLine(tv.name, tv.model, tv.address));
    SendDlgItemMessageW(session.dialog, IDC_FIND_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    session.shown.push_back(tv);
    // The first TV is picked already: with one alone, Enter takes it.
    if (session.shown.size() == 1) {
        // LB_SETCURSEL sends no LBN_SELCHANGE, so the OK button has to be brought up to date by
        // hand. Later TVs leave the selection where the user has put it.
        SendDlgItemMessageW(session.dialog, IDC_FIND_LIST, LB_SETCURSEL, 0, 0);
        ShowWhetherPicked(session.dialog);
    }
}

void ShowEnd(FindSession& session) {
    ShowWindow(GetDlgItem(session.dialog, IDC_FIND_PROGRESS), SW_HIDE);
    SetDlgItemTextA(session.dialog, IDC_FIND_STATUS, session.shown.empty() ? kFindNothing : kFindPick);
}

void Begin(FindSession& session) {
    HWND dialog = session.dialog;
    SetWindowTextA(dialog, kFindDialogTitle);
    SetDlgItemTextA(dialog, IDC_FIND_STATUS, kFindSearching);
    // No end is known: the bar runs to and fro.
    SendDlgItemMessageW(dialog, IDC_FIND_PROGRESS, PBM_SETMARQUEE, TRUE, 30);
    // TVs handed in by the caller are shown as a finished search, and the finder is not started.
    if (!session.listed.empty()) {
        for (const TvListing& tv : session.listed) AddLine(session, tv);
        ShowEnd(session);
        return;
    }
    // Both callbacks use the session by reference, so none may run after RunFindDialog has
    // returned. They change `shown` without a lock and therefore have to run on the dialog's
    // thread.
    session.finder.Start(session.options,
                         {[&session](const discovery::FoundTv& tv) { AddLine(session, ListingOf(tv)); },
                          [&session](const discovery::SearchSummary& /*summary*/) { ShowEnd(session); }});
}

void Accept(FindSession& session) {
    const LRESULT line = SelectedLine(session.dialog);
    // Enter reaches here also while nothing is picked.
    if (line == LB_ERR || static_cast<std::size_t>(line) >= session.shown.size()) return;
    session.picked = session.shown[static_cast<std::size_t>(line)];
    EndDialog(session.dialog, IDOK);
}

INT_PTR CALLBACK FindDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    // Null until WM_INITDIALOG has stored it. Messages such as WM_SETFONT come earlier, so the
    // default case must not use it.
    auto* session = reinterpret_cast<FindSession*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
        case WM_INITDIALOG:
            session = reinterpret_cast<FindSession*>(lParam);
            // Stored before Begin, whose calls to the controls can send WM_COMMAND back into this
            // procedure.
            SetWindowLongPtrW(dialog, DWLP_USER, lParam);
            session->dialog = dialog;
            Begin(*session);
            // The first start's search may open it while another program is in front.
            SetForegroundWindow(dialog);
            return TRUE;  // the focus goes to the list
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDOK:
                    Accept(*session);
                    return TRUE;
                case IDCANCEL:
                    EndDialog(dialog, IDCANCEL);
                    return TRUE;
                case IDC_FIND_LIST:
                    if (HIWORD(wParam) == LBN_SELCHANGE) ShowWhetherPicked(dialog);
                    // A double click counts as selecting the line and pressing OK.
                    if (HIWORD(wParam) == LBN_DBLCLK) Accept(*session);
                    return TRUE;
                default:
                    return FALSE;
            }
        default:
            return FALSE;
    }
}

}  // namespace

std::optional<TvListing> RunFindDialog(HINSTANCE instance, HWND owner, TvFinder& finder,
                                       const discovery::SearchOptions& options, const std::vector<TvListing>& listed) {
    // The members are set in the order of their declaration: three references, no window yet, an
    // empty list and no pick.
    FindSession session{finder, options, listed, nullptr, {}, std::nullopt};
    // Unicode controls: a TV's name may be any text.
    DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_FIND), owner, FindDialogProc, reinterpret_cast<LPARAM>(&session));
    // Has to come before the session goes out of scope, because the callbacks refer to it. It is
    // called on every path, also when no search was started.
    finder.Cancel();
    return session.picked;
}

}  // namespace kelvarin::win32
