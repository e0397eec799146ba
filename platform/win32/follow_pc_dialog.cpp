/*
 * Shows a modal dialog, made at run time from a layout table, that edits a copy of the caller's
 * options. Run opens an empty dialog; on WM_INITDIALOG Begin sizes it, makes the controls and
 * fills them from options_. After that Command writes what the user changes back into options_ and
 * updates which controls are enabled. OK returns the copy, any other end returns none.
 * InputLearned comes from outside while the dialog is open, and End drops the window handles,
 * after which it does nothing.
 */
#include "platform/win32/follow_pc_dialog.h"

#include <algorithm>
#include <utility>

#include "core/follow/follow_pc_dialog_choices.h"
#include "platform/win32/process_info.h"
#include "platform/win32/window_controls.h"
#include "platform/win32/window_frame.h"
#include "platform/win32/window_text.h"

namespace kelvarin::win32 {
namespace {

// Far above IDOK (1) and IDCANCEL (2), which ControlId gives to the two closing buttons. The
// control at index 3 of the table gets 2003 otherwise.
constexpr int kFirstControlId = 2000;
constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFOREGROUND;
// The drop-down list opens below its field, this many of its lines high.
constexpr int kListLines = 10;

// A dialog without controls: they are made from the table once it exists, at its pixel places.
struct EmptyTemplate {
    // Windows reads the three words straight after the DLGTEMPLATE: zeros mean no menu, the
    // standard dialog class and an empty title. The style has no DS_SETFONT, so no font data may
    // follow. The template must start on a DWORD boundary, hence the alignas.
    DLGTEMPLATE frame;
    WORD menu;
    WORD windowClass;
    WORD title;
};
alignas(DWORD) const EmptyTemplate kEmptyDialog{{kDialogStyle, 0, 0, 0, 0, 0, 0}, 0, 0, 0};

struct NativeKind {
    const char* windowClass;
    DWORD style;
    DWORD exStyle;
};

NativeKind NativeKindOf(const FollowPcControlLayout& c) {
    switch (c.kind) {
        case FollowPcControlKind::Group:
            return {"BUTTON", BS_GROUPBOX, 0};
        case FollowPcControlKind::Label:
            // The TV's answer is shown as it is, "&" too.
            return {"STATIC",
                    static_cast<DWORD>(SS_LEFT | (c.control == FollowPcControl::LearnStatus ? SS_NOPREFIX : 0)), 0};
        case FollowPcControlKind::CheckBox:
            return {"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, 0};
        case FollowPcControlKind::NumberBox:
            return {"EDIT", ES_NUMBER | ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE};
        case FollowPcControlKind::DropDown:
            return {"COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0};
        case FollowPcControlKind::Button:
            return {"BUTTON", static_cast<DWORD>((c.defaultButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP), 0};
        case FollowPcControlKind::RadioButton:
            return {"BUTTON", BS_AUTORADIOBUTTON | WS_TABSTOP, 0};
    }
    return {"STATIC", 0, 0};
}

int ControlId(const FollowPcControlLayout& c, int index) {
    // Enter and Escape reach the default and cancel buttons as IDOK and IDCANCEL.
    if (c.defaultButton) return IDOK;
    if (c.cancelButton) return IDCANCEL;
    return kFirstControlId + index;
}

bool IsBox(const FollowPcControlLayout& c) {
    return c.kind == FollowPcControlKind::CheckBox || c.kind == FollowPcControlKind::RadioButton;
}

// Over the window it was opened from, else over the middle of the screen, and inside the screen's work area.
void PlaceOverOwner(HWND dialog) {
    HWND owner = GetWindow(dialog, GW_OWNER);
    // A hidden or missing owner gives no place to centre on; `over` then stays the work area.
    const bool shown = owner != nullptr && IsWindowVisible(owner);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoA(MonitorFromWindow(shown ? owner : dialog, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& work = monitor.rcWork;
    RECT over = work;
    if (shown) GetWindowRect(owner, &over);
    RECT frame{};
    GetWindowRect(dialog, &frame);
    const LONG width = frame.right - frame.left;
    const LONG height = frame.bottom - frame.top;
    // Centred, then pushed inside: in a work area from 0 to 1920, an owner from 1800 to 2000 and a
    // dialog 400 wide give 1800 + (200 - 400) / 2 = 1700, clamped to 1520. The max keeps the upper
    // bound from falling below the lower one, which std::clamp does not allow; a dialog wider than
    // the work area starts at its left edge.
    const LONG x = std::clamp(over.left + (over.right - over.left - width) / 2, work.left,
                              std::max(work.left, work.right - width));
    const LONG y = std::clamp(over.top + (over.bottom - over.top - height) / 2, work.top,
                              std::max(work.top, work.bottom - height));
    SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

FollowPcDialogView::FollowPcDialogView(HINSTANCE instance, std::function<void()> learnClicked)
    : instance_(instance), learnClicked_(std::move(learnClicked)) {}

FollowPcDialogView::~FollowPcDialogView() {
    if (font_ != nullptr) DeleteObject(font_);
}

std::optional<FollowPcOptions> FollowPcDialogView::Run(HWND owner, const FollowPcOptions& options) {
    // Only this copy is edited, so cancelling leaves the caller's options as they were.
    options_ = options;
    inputs_ = FollowPcInputChoices();
    const INT_PTR answer =
        DialogBoxIndirectParamA(instance_, &kEmptyDialog.frame, owner, Procedure, reinterpret_cast<LPARAM>(this));
    // A dialog that could not be created does not answer IDOK either and counts as cancelled.
    if (answer != IDOK) return std::nullopt;
    return options_;
}

INT_PTR CALLBACK FollowPcDialogView::Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    // Null until WM_INITDIALOG has stored the pointer; the messages that come before it must not
    // touch the object.
    auto* self = reinterpret_cast<FollowPcDialogView*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
        case WM_INITDIALOG:
            self = reinterpret_cast<FollowPcDialogView*>(lParam);
            SetWindowLongPtrA(dialog, DWLP_USER, lParam);
            self->Begin(dialog);
            return TRUE;  // the focus goes to the first control
        case WM_COMMAND:
            if (self == nullptr) return FALSE;
            self->Command(LOWORD(wParam), HIWORD(wParam));
            return TRUE;
        case WM_DESTROY:
            if (self != nullptr) self->End();
            return FALSE;
        default:
            return FALSE;
    }
}

// The order matters: centring needs the final size, MakeControls needs dialog_ and font_,
// ShowOptions needs the controls, and ShowEnabled goes by the options as ShowOptions has adjusted
// them.
void FollowPcDialogView::Begin(HWND dialog) {
    dialog_ = dialog;
    const FollowPcDialogLayout& layout = FollowPcDialogTable();
    SetWindowTextA(dialog, layout.title);
    const uint32_t dpi = GetDpiForWindow(dialog);
    FitWindowToClient(dialog, layout.clientWidth, layout.clientHeight,
                      static_cast<DWORD>(GetWindowLongA(dialog, GWL_STYLE)),
                      static_cast<DWORD>(GetWindowLongA(dialog, GWL_EXSTYLE)), dpi, nullptr);
    PlaceOverOwner(dialog);
    // A font from an earlier Run is still held here, as End does not delete it: the controls
    // outlive the dialog's WM_DESTROY and may use it until they are destroyed.
    if (font_ != nullptr) DeleteObject(font_);
    font_ = MakeLayoutFont(layout.fontName, layout.fontPoints, dpi, false, false);
    MakeControls();
    ShowOptions();
    ShowEnabled();
}

void FollowPcDialogView::MakeControls() {
    const FollowPcDialogLayout& layout = FollowPcDialogTable();
    const uint32_t dpi = GetDpiForWindow(dialog_);
    const auto s = [dpi](int v) { return ScaleToDpi(v, dpi); };
    HWND tooltips = MakeTooltipWindow(dialog_, instance_);
    controls_.clear();
    bool afterRadio = false;
    for (const FollowPcControlLayout& c : layout.controls) {
        // `c` refers into the table itself, so the distance from its first element is the index.
        const int index = static_cast<int>(&c - layout.controls.data());
        const NativeKind kind = NativeKindOf(c);
        const bool radio = c.kind == FollowPcControlKind::RadioButton;
        // Each control a group of its own, but the radio buttons one together: the arrows go between them.
        DWORD style = WS_CHILD | WS_VISIBLE | kind.style | (radio && afterRadio ? 0 : WS_GROUP);
        // Tab stops once at a run of radio buttons, at its first. For a label, two radio buttons
        // and a check box, only the second radio button loses WS_GROUP and WS_TABSTOP.
        if (radio && afterRadio) style &= ~static_cast<DWORD>(WS_TABSTOP);
        afterRadio = radio;
        // A combo box's height includes its opened list: a field 14 high in the table is created
        // 140 high, before scaling.
        const int height = c.kind == FollowPcControlKind::DropDown ? c.height * kListLines : c.height;
        const int id = ControlId(c, index);
        HWND control =
            CreateWindowExA(kind.exStyle, kind.windowClass, c.caption, style, s(c.x), s(c.y), s(c.width), s(height),
                            dialog_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_, nullptr);
        SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
        if (c.tooltip[0] != '\0') AddTooltip(tooltips, dialog_, control, c.tooltip);
        controls_.push_back({&c, control, id});
        if (c.kind == FollowPcControlKind::NumberBox) {
            // The arrows inside the field's place, at its right.
            minutesArrows_ = CreateWindowExA(
                0, UPDOWN_CLASSA, "",
                WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS, 0, 0, 0, 0,
                dialog_, nullptr, instance_, nullptr);
            // The buddy has to exist first. From here on the arrows write their position into the
            // field, without thousands separators, so that its text stays plain digits.
            SendMessageA(minutesArrows_, UDM_SETBUDDY, reinterpret_cast<WPARAM>(control), 0);
            SendMessageA(minutesArrows_, UDM_SETRANGE32, kMinIdleMinutes, kMaxIdleMinutes);
            SendMessageA(control, EM_SETLIMITTEXT, 4, 0);
        }
    }
}

void FollowPcDialogView::ShowOptions() {
    for (const Shown& c : controls_) {
        if (IsBox(*c.layout)) {
            CheckDlgButton(dialog_, c.id, FollowPcTicked(options_, c.layout->control) ? BST_CHECKED : BST_UNCHECKED);
        }
    }
    HWND list = WindowOf(FollowPcControl::PcInput);
    for (const FollowPcInputChoice& choice : inputs_) {
        SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(choice.caption.c_str()));
    }
    // The option takes the input of the line that is shown, so that OK returns what the user sees
    // even if the stored input was not in the list.
    const std::size_t line = FollowPcInputLine(options_.pcInput);
    SendMessageA(list, CB_SETCURSEL, line, 0);
    options_.pcInput = inputs_[line].input;
    // Brought into the arrows' range first, so that the option and the field agree.
    options_.idleMinutes = std::clamp(options_.idleMinutes, kMinIdleMinutes, kMaxIdleMinutes);
    SendMessageA(minutesArrows_, UDM_SETPOS32, 0, static_cast<LPARAM>(options_.idleMinutes));
}

void FollowPcDialogView::Command(int id, int code) {
    if (id == IDOK) {
        // Takes the field's text as it stands at the moment of closing.
        ReadMinutes();
        EndDialog(dialog_, IDOK);
        return;
    }
    if (id == IDCANCEL) {
        EndDialog(dialog_, IDCANCEL);
        return;
    }
    const auto found = std::find_if(controls_.begin(), controls_.end(), [id](const Shown& c) { return c.id == id; });
    // Commands can carry ids that are not in controls_; those are ignored.
    if (found == controls_.end()) return;
    const FollowPcControlLayout& c = *found->layout;
    // Windows has already changed the tick of these automatic boxes when the click is reported, so
    // the new state is read from the control.
    if (IsBox(c) && code == BN_CLICKED) {
        SetFollowPcTicked(options_, c.control, IsDlgButtonChecked(dialog_, id) == BST_CHECKED);
        ShowEnabled();
    } else if (c.control == FollowPcControl::Learn && code == BN_CLICKED) {
        learnClicked_();
    } else if (c.control == FollowPcControl::PcInput && code == CBN_SELCHANGE) {
        InputChosen(SendMessageA(found->window, CB_GETCURSEL, 0, 0));
    } else if (c.control == FollowPcControl::IdleMinutes && code == EN_CHANGE) {
        ReadMinutes();
    }
}

void FollowPcDialogView::InputChosen(LRESULT line) {
    // CB_GETCURSEL gives -1 when no line is chosen, and that must not become an index.
    if (line < 0 || static_cast<std::size_t>(line) >= inputs_.size()) return;
    options_.pcInput = inputs_[static_cast<std::size_t>(line)].input;
    ShowEnabled();
}

void FollowPcDialogView::ReadMinutes() {
    options_.idleMinutes =
        IdleMinutesFromText(WindowText(WindowOf(FollowPcControl::IdleMinutes)), options_.idleMinutes);
}

void FollowPcDialogView::ShowEnabled() {
    for (const Shown& c : controls_)
        EnableWindow(c.window, FollowPcEnabled(options_, c.layout->control) ? TRUE : FALSE);
    // The arrows are a window of their own that is not in controls_, so they follow the minutes
    // field by hand.
    EnableWindow(minutesArrows_, FollowPcEnabled(options_, FollowPcControl::IdleMinutes) ? TRUE : FALSE);
}

HWND FollowPcDialogView::WindowOf(FollowPcControl control) const {
    const auto found = std::find_if(controls_.begin(), controls_.end(),
                                    [control](const Shown& c) { return c.layout->control == control; });
    // Null before MakeControls has made the control and after End.
    return found == controls_.end() ? nullptr : found->window;
}

void FollowPcDialogView::InputLearned(uint8_t input, const std::string& status) {
    // The answer may come after the dialog has closed.
    if (dialog_ == nullptr) return;
    SetWindowTextA(WindowOf(FollowPcControl::LearnStatus), status.c_str());
    const std::size_t line = FollowPcInputLine(input);
    // FollowPcInputLine gives a line for any input, so the line is checked to hold this very one.
    // When it does not, the status has been shown but the choice stays as it was.
    if (input == kNoInput || inputs_[line].input != input) return;
    SendMessageA(WindowOf(FollowPcControl::PcInput), CB_SETCURSEL, line, 0);
    // CB_SETCURSEL sends no CBN_SELCHANGE, so the choice is passed on here, as Command does for
    // the user's own.
    InputChosen(static_cast<LRESULT>(line));
}

void FollowPcDialogView::End() {
    dialog_ = nullptr;
    minutesArrows_ = nullptr;
    controls_.clear();
}

}  // namespace kelvarin::win32
