// The settings window as data: every control with its place, size, caption and role.
// Places and sizes are client pixels at 96 dots per inch.
#pragma once

#include <cstdint>
#include <exception>
#include <span>

#include "core/host/control.h"

namespace kelvarin {

enum class ControlKind { Label, Link, Frame, TextBox, CheckBox, Button };

struct ControlLayout {
    Control control;
    const char* name;  // the control's object name, for tools that find it (screen readers, test drivers)
    ControlKind kind;
    int x;
    int y;
    int width;
    int height;
    const char* caption;    // "&" marks the access key
    const char* tooltip;    // empty: none
    const char* container;  // the name of the frame that holds it; empty: the window
    int tabIndex;           // position in the focus order; -1: not in it
    int maxLength;          // characters that can be typed; 0: no limit
    bool bold = false;
    bool underlined = false;
    bool transparent = false;
    bool rightAligned = false;
    bool visible = true;
    bool defaultButton = false;  // Enter
    bool cancelButton = false;   // Escape
    bool handCursor = false;
    uint32_t textColor = 0;       // 0x00BBGGRR
    const char* labelledBy = "";  // the name of the label that says what a field holds, for screen readers
};

// A window drawn from a table: its title, its client area, its font and the rows of its controls, each row
// knowing its control as `control`.
template <typename Row>
struct TableWindow {
    const char* title;
    int clientWidth;
    int clientHeight;
    const char* fontName;
    double fontPoints;
    std::span<const Row> controls;

    [[nodiscard]] const Row& Find(decltype(Row::control) control) const {
        for (const Row& row : controls) {
            if (row.control == control) return row;
        }
        std::terminate();  // every control is in the table
    }
};

using WindowLayout = TableWindow<ControlLayout>;

const WindowLayout& SettingsWindowLayout();
const ControlLayout& FindControl(Control control);

}  // namespace kelvarin
