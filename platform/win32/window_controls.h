// The settings window's controls, made from the core's layout table: native windows at the
// table's places, scaled to the window's dots per inch, with their fonts and tooltips.
#pragma once

#include <vector>

#include "core/app/window_layout.h"
#include "platform/win32/win32_api.h"

namespace kelvarin::win32 {

// The layout's font at the given dots per inch; the caller deletes it.
HFONT MakeLayoutFont(const char* fontName, double fontPoints, uint32_t dpi, bool bold, bool underlined);

struct ControlWindow {
    const ControlLayout* layout;
    HWND window;
    int id;
};

class WindowControls {
public:
    WindowControls() = default;
    WindowControls(const WindowControls&) = delete;
    WindowControls& operator=(const WindowControls&) = delete;
    ~WindowControls();

    // Creates every control of the layout as a child of `parent`, in the layout's focus order.
    void Create(HWND parent, HINSTANCE instance);
    // Places, sizes and fonts for the given dots per inch.
    void Layout(uint32_t dpi);

    [[nodiscard]] const ControlWindow* Find(Control control) const;
    [[nodiscard]] const ControlWindow* FindById(int id) const;
    [[nodiscard]] const ControlWindow* FindByWindow(HWND window) const;
    // The first control of the focus order.
    [[nodiscard]] HWND FirstTabStop() const;

private:
    HFONT FontFor(const ControlLayout& layout) const;
    void ReleaseFonts();
    void AddTooltips(HWND parent, HINSTANCE instance);

    std::vector<ControlWindow> controls_;
    HWND tooltip_ = nullptr;
    HFONT regular_ = nullptr;
    HFONT bold_ = nullptr;
    HFONT underlined_ = nullptr;
};

}  // namespace kelvarin::win32
