// The settings window as data: every control with its place, size, caption and role.
// Places and sizes are client pixels at 96 dots per inch.
#pragma once

#include <cstdint>
#include <span>

namespace kelvarin {

enum class ControlKind { Label, Link, Frame, TextBox, CheckBox, Button, PictureBox };

struct ControlLayout {
    const char* name;
    ControlKind kind;
    int x;
    int y;
    int width;
    int height;
    const char* caption;  // "&" marks the access key
    const char* tooltip;  // empty: none
    const char* container;  // the frame that holds it; empty: the window
    int tabIndex;  // position in the focus order; -1: not in it
    int maxLength;  // characters that can be typed; 0: no limit
    bool bold = false;
    bool underlined = false;
    bool transparent = false;
    bool rightAligned = false;
    bool visible = true;
    bool defaultButton = false;  // Enter
    bool cancelButton = false;  // Escape
    bool handCursor = false;
    uint32_t textColor = 0;  // 0x00BBGGRR
};

struct WindowLayout {
    const char* title;
    int clientWidth;
    int clientHeight;
    const char* fontName;
    double fontPoints;
    std::span<const ControlLayout> controls;
};

const WindowLayout& SettingsWindowLayout();
const ControlLayout* FindControl(const char* name);

// The channel-number input box in 1/1440 inch (360 x 150 pixels at 96 dpi; hosts scale it with the
// screen), so that it can be kept on screen.
inline constexpr int kTwipsPerPixelAt96Dpi = 15;
inline constexpr int kInputBoxWidthTwips = 5400;
inline constexpr int kInputBoxHeightTwips = 2250;

}  // namespace kelvarin
