#include "platform/win32/window_controls.h"

#include <algorithm>
#include <cmath>

#include "platform/win32/process_info.h"
#include "platform/win32/window_frame.h"

namespace kelvarin::win32 {
namespace {

constexpr int kFirstControlId = 1000;

struct NativeKind {
    const char* windowClass;
    DWORD style;
    DWORD exStyle;
};

// Links get SS_NOTIFY because a static control otherwise sends its parent no clicks. The return
// after the switch covers a value outside the listed kinds.
NativeKind NativeKindOf(const ControlLayout& c) {
    const DWORD align = c.rightAligned ? SS_RIGHT : SS_LEFT;
    switch (c.kind) {
        case ControlKind::Label:
            return {"STATIC", align, 0};
        case ControlKind::Link:
            return {"STATIC", align | SS_NOTIFY, 0};
        case ControlKind::Frame:
            return {"BUTTON", BS_GROUPBOX, 0};
        case ControlKind::TextBox:
            return {"EDIT", ES_AUTOHSCROLL | ES_LEFT, WS_EX_CLIENTEDGE};
        case ControlKind::CheckBox:
            return {"BUTTON", BS_AUTOCHECKBOX, 0};
        case ControlKind::Button:
            return {"BUTTON", static_cast<DWORD>(c.defaultButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), 0};
    }
    return {"STATIC", 0, 0};
}

int ControlId(const ControlLayout& c, int index) {
    // Enter and Escape reach the default and cancel buttons as IDOK and IDCANCEL.
    if (c.defaultButton) return IDOK;
    // IDOK and IDCANCEL are 1 and 2, so they can't collide with the numbered ids, which begin at
    // 1000: the table's entry 3 gets 1003.
    if (c.cancelButton) return IDCANCEL;
    return kFirstControlId + index;
}

}  // namespace

HFONT MakeLayoutFont(const char* fontName, double fontPoints, uint32_t dpi, bool bold, bool underlined) {
    LOGFONTA font{};
    font.lfHeight = -static_cast<LONG>(std::lround(fontPoints * dpi / 72.0));
    font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    font.lfUnderline = underlined ? TRUE : FALSE;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = DEFAULT_QUALITY;
    lstrcpynA(font.lfFaceName, fontName, LF_FACESIZE);
    return CreateFontIndirectA(&font);
}

WindowControls::~WindowControls() { ReleaseFonts(); }

void WindowControls::Create(HWND parent, HINSTANCE instance) {
    const WindowLayout& window = SettingsWindowLayout();
    std::vector<const ControlLayout*> order;
    for (const ControlLayout& c : window.controls) order.push_back(&c);
    // The focus order follows the order of creation; controls outside it keep the table's order, last.
    std::stable_sort(order.begin(), order.end(), [](const ControlLayout* a, const ControlLayout* b) {
        // A negative tab index means outside the focus order. As INT32_MAX it sorts behind the
        // real indices, and the stable sort keeps such controls in table order among themselves.
        const int ka = a->tabIndex < 0 ? INT32_MAX : a->tabIndex;
        const int kb = b->tabIndex < 0 ? INT32_MAX : b->tabIndex;
        return ka < kb;
    });
    for (const ControlLayout* c : order) {
        // The index is the place in the table, not in the sorted order, so a change of tab order
        // leaves the ids as they were.
        const int index = static_cast<int>(c - window.controls.data());
        const NativeKind kind = NativeKindOf(*c);
        DWORD style = WS_CHILD | kind.style | (c->visible ? WS_VISIBLE : 0);
        if (c->tabIndex >= 0) style |= WS_TABSTOP;
        if (c->tabIndex == 0) style |= WS_GROUP;
        const int id = ControlId(*c, index);
        HWND control =
            CreateWindowExA(kind.exStyle, kind.windowClass, c->caption, style, c->x, c->y, c->width, c->height, parent,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
        if (c->maxLength > 0) SendMessageA(control, EM_SETLIMITTEXT, static_cast<WPARAM>(c->maxLength), 0);
        controls_.push_back({c, control, id});
    }
    AddTooltips(parent, instance);
}

// Runs after the controls are made, since each tip is tied to its control's window handle. An
// empty tooltip text means no tip.
void WindowControls::AddTooltips(HWND parent, HINSTANCE instance) {
    tooltip_ = MakeTooltipWindow(parent, instance);
    for (const ControlWindow& c : controls_) {
        if (c.layout->tooltip[0] != '\0') AddTooltip(tooltip_, parent, c.window, c.layout->tooltip);
    }
}

void WindowControls::ReleaseFonts() {
    for (HFONT* font : {&regular_, &bold_, &underlined_}) {
        if (*font != nullptr) DeleteObject(*font);
        *font = nullptr;
    }
}

// Underlined wins over bold: a control marked as both gets the regular weight, underlined.
HFONT WindowControls::FontFor(const ControlLayout& layout) const {
    if (layout.underlined) return underlined_;
    return layout.bold ? bold_ : regular_;
}

void WindowControls::Layout(uint32_t dpi) {
    const WindowLayout& window = SettingsWindowLayout();
    // The controls let go of the old fonts before they are deleted.
    const HFONT oldRegular = regular_;
    const HFONT oldBold = bold_;
    const HFONT oldUnderlined = underlined_;
    regular_ = MakeLayoutFont(window.fontName, window.fontPoints, dpi, false, false);
    bold_ = MakeLayoutFont(window.fontName, window.fontPoints, dpi, true, false);
    underlined_ = MakeLayoutFont(window.fontName, window.fontPoints, dpi, false, true);
    for (const ControlWindow& c : controls_) {
        const ControlLayout& l = *c.layout;
        SetWindowPos(c.window, nullptr, ScaleToDpi(l.x, dpi), ScaleToDpi(l.y, dpi), ScaleToDpi(l.width, dpi),
                     ScaleToDpi(l.height, dpi), SWP_NOZORDER | SWP_NOACTIVATE);
        SendMessageA(c.window, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(l)), TRUE);
    }
    for (HFONT font : {oldRegular, oldBold, oldUnderlined}) {
        if (font != nullptr) DeleteObject(font);
    }
}

// Null when the layout has no such control, and before Create; the same holds for the two lookups
// below.
const ControlWindow* WindowControls::Find(Control control) const {
    for (const ControlWindow& c : controls_) {
        if (c.layout->control == control) return &c;
    }
    return nullptr;
}

const ControlWindow* WindowControls::FindById(int id) const {
    for (const ControlWindow& c : controls_) {
        if (c.id == id) return &c;
    }
    return nullptr;
}

const ControlWindow* WindowControls::FindByWindow(HWND window) const {
    for (const ControlWindow& c : controls_) {
        if (c.window == window) return &c;
    }
    return nullptr;
}

// Relies on Create's sorting: the first entry with a tab index of 0 or more is also the one with
// the lowest.
HWND WindowControls::FirstTabStop() const {
    for (const ControlWindow& c : controls_) {
        if (c.layout->tabIndex >= 0) return c.window;
    }
    return nullptr;
}

}  // namespace kelvarin::win32
