/*
 * Holds the settings window as one constant table and hands out all of it or a single row.
 * kControls has the rows; kWindow adds title, client size and font and refers to the rows through
 * a span, so the array must stand before it and live as long. Row order is not focus order:
 * login's row comes before startAtSignIn's, yet their tabIndex values are 6 and 5. A control in a
 * frame still gives its place from the window's corner: port, at y 117 and 20 high, lies inside
 * addressFrame, which spans y 72 to 153.
 */
#include "core/app/window_layout.h"

#include <array>

namespace kelvarin {
namespace {

// The byte order is 0x00BBGGRR, so blue takes bits 16 to 23: 0x8F is 8 * 16 + 15 = 143. Read as
// RRGGBB, the same digits would give a dark red. Only the about row sets a text colour; the other
// rows keep the default 0, which is black.
constexpr uint32_t kLinkBlue = 0x008F0000;  // red 0, green 0, blue 143

// clang-format off
const std::array<ControlLayout, 16> kControls = {{
    {.control = Control::Welcome, .name = "welcome", .kind = ControlKind::Label, .x = 8, .y = 8, .width = 313, .height = 57,
     .caption = "With Kelvarin, you can easily control your Sharp Smart TV (certain models only) via a tray icon in "
                "your Taskbar. To use it, you have to enter the IP address and TCP port number of your TV here.",
     .tooltip = "", .container = "", .tabIndex = -1, .maxLength = 0, .bold = true},
    {.control = Control::AddressFrame, .name = "addressFrame", .kind = ControlKind::Frame, .x = 8, .y = 72, .width = 311, .height = 81,
     .caption = "", .tooltip = "", .container = "", .tabIndex = -1, .maxLength = 0},
    {.control = Control::AddressLabel, .name = "addressLabel", .kind = ControlKind::Label, .x = 24, .y = 96, .width = 137, .height = 17,
     .caption = "Your TV's IP address:", .tooltip = "", .container = "addressFrame", .tabIndex = -1, .maxLength = 0,
     .transparent = true},
    {.control = Control::Address, .name = "address", .kind = ControlKind::TextBox, .x = 176, .y = 93, .width = 129, .height = 20,
     .caption = "", .tooltip = "Enter the IP address of your Sharp Smart TV here.", .container = "",
     .tabIndex = 0, .maxLength = 0, .labelledBy = "addressLabel"},
    {.control = Control::PortLabel, .name = "portLabel", .kind = ControlKind::Label, .x = 24, .y = 120, .width = 137, .height = 17,
     .caption = "Your TV's TCP port:", .tooltip = "", .container = "addressFrame", .tabIndex = -1, .maxLength = 0,
     .transparent = true},
    {.control = Control::Port, .name = "port", .kind = ControlKind::TextBox, .x = 176, .y = 117, .width = 129, .height = 20,
     .caption = "", .tooltip = "Enter the TCP port number of your Sharp Smart TV here.", .container = "addressFrame",
     .tabIndex = 1, .maxLength = 5, .labelledBy = "portLabel"},
    {.control = Control::SaveSettings, .name = "saveSettings", .kind = ControlKind::CheckBox, .x = 16, .y = 160, .width = 249, .height = 24,
     .caption = "Save settings",
     .tooltip = "If this is checked, the connection settings are saved to an INI file.", .container = "",
     .tabIndex = 2, .maxLength = 0},
    {.control = Control::Apply, .name = "apply", .kind = ControlKind::Button, .x = 56, .y = 192, .width = 161, .height = 25,
     .caption = "&Apply and minimize to tray",
     .tooltip = "Applies the current IP settings and minimizes the program to the system tray.",
     .container = "", .tabIndex = 3, .maxLength = 0, .defaultButton = true},
    {.control = Control::Exit, .name = "exit", .kind = ControlKind::Button, .x = 224, .y = 192, .width = 89, .height = 25,
     .caption = "&Exit", .tooltip = "This quits Kelvarin.", .container = "", .tabIndex = 4, .maxLength = 0,
     .cancelButton = true},
    {.control = Control::Login, .name = "login", .kind = ControlKind::Button, .x = 224, .y = 252, .width = 89, .height = 25,
     .caption = "TV &login...", .tooltip = "Enter the login name and password your TV asks for.",
     .container = "", .tabIndex = 6, .maxLength = 0},
    {.control = Control::Copyright, .name = "copyright", .kind = ControlKind::Label, .x = 16, .y = 228, .width = 184, .height = 15,
     .caption = "(C) 2026 Kelvarin developers", .tooltip = "", .container = "", .tabIndex = -1,
     .maxLength = 0, .bold = true, .transparent = true},
    {.control = Control::About, .name = "about", .kind = ControlKind::Link, .x = 214, .y = 228, .width = 98, .height = 17,
     .caption = "About Kelvarin...", .tooltip = "", .container = "", .tabIndex = -1, .maxLength = 0,
     .underlined = true, .transparent = true, .rightAligned = true, .handCursor = true, .textColor = kLinkBlue},
    {.control = Control::StartAtSignIn, .name = "startAtSignIn", .kind = ControlKind::CheckBox, .x = 16, .y = 252, .width = 193, .height = 24,
     .caption = "Start Kelvarin when I sign in",
     .tooltip = "If this is checked, Kelvarin starts in the tray each time you sign in.", .container = "",
     .tabIndex = 5, .maxLength = 0},
    {.control = Control::FindTv, .name = "findTv", .kind = ControlKind::Button, .x = 224, .y = 284, .width = 89, .height = 25,
     .caption = "&Find TV...", .tooltip = "Looks for your TV on the network and fills in its address.",
     .container = "", .tabIndex = 7, .maxLength = 0},
    {.control = Control::FindStatus, .name = "findStatus", .kind = ControlKind::Label, .x = 16, .y = 284, .width = 201, .height = 25,
     .caption = "", .tooltip = "", .container = "", .tabIndex = -1, .maxLength = 0, .transparent = true},
    {.control = Control::FollowPc, .name = "followPc", .kind = ControlKind::Button, .x = 192, .y = 316, .width = 121, .height = 25,
     .caption = "With this &PC...", .tooltip = "Chooses when the TV turns off and on with this PC.",
     .container = "", .tabIndex = 8, .maxLength = 0},
}};
// clang-format on

const WindowLayout kWindow{
    .title = "Kelvarin Settings",
    .clientWidth = 326,
    .clientHeight = 349,
    .fontName = "MS Sans Serif",
    .fontPoints = 8.25,
    .controls = kControls,
};

}  // namespace

// Each call gives the same constant object, which lives as long as the program, so a caller may
// keep the reference or the span of rows inside it. The lowest button ends at y 316 + 25 = 341, 8
// pixels above the client height of 349: a row added below it needs a taller window.
const WindowLayout& SettingsWindowLayout() { return kWindow; }

// Find walks the rows from the top and returns the first match: Control::Port passes five rows and
// gets the sixth. A control without a row ends the program through std::terminate instead of
// returning, so a new Control value that is looked up here needs a row, and the array's size of 16
// has to grow with it.
const ControlLayout& FindControl(Control control) { return kWindow.Find(control); }

}  // namespace kelvarin
