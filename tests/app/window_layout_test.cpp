/*
 * Pins down the layout of the settings window as plain data, without opening a window. The tests
 * read the one table from SettingsWindowLayout() and look up single entries in it with
 * FindControl(). Expected values are written out in full, so a change to the layout has to be made
 * here as well. Beyond position and text, the tests keep ids and names unique, every control
 * visible, and the focus order as listed.
 */
#include "core/app/window_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace kelvarin {
namespace {

TEST(WindowLayout, WindowFrame) {
    const WindowLayout& w = SettingsWindowLayout();
    EXPECT_STREQ(w.title, "Kelvarin Settings");
    EXPECT_EQ(w.clientWidth, 326);
    EXPECT_EQ(w.clientHeight, 349);  // three rows below the copyright line
    EXPECT_STREQ(w.fontName, "MS Sans Serif");
    EXPECT_DOUBLE_EQ(w.fontPoints, 8.25);
}

// Fifteen controls are compared in full; the sixteenth, Welcome, only by its caption at the end.
// Positions count from the window's client area even for a control with a container: addressLabel
// has y 96, which would lie below a frame only 81 high. The lowest button, followPc, ends at 316 +
// 25 = 341, within the client height of 349.
TEST(WindowLayout, EveryControlInPlace) {
    struct Row {
        Control control;
        const char* name;
        ControlKind kind;
        int x, y, w, h;
        const char* caption;
        const char* tooltip;
        const char* container;
    };
    // clang-format off
    const Row rows[] = {
        {Control::AddressFrame, "addressFrame", ControlKind::Frame, 8, 72, 311, 81, "", "", ""},
        {Control::AddressLabel, "addressLabel", ControlKind::Label, 24, 96, 137, 17, "Your TV's IP address:", "", "addressFrame"},
        {Control::Address, "address", ControlKind::TextBox, 176, 93, 129, 20, "",
         "Enter the IP address of your Sharp Smart TV here.", ""},
        {Control::PortLabel, "portLabel", ControlKind::Label, 24, 120, 137, 17, "Your TV's TCP port:", "", "addressFrame"},
        {Control::Port, "port", ControlKind::TextBox, 176, 117, 129, 20, "",
         "Enter the TCP port number of your Sharp Smart TV here.", "addressFrame"},
        {Control::SaveSettings, "saveSettings", ControlKind::CheckBox, 16, 160, 249, 24, "Save settings",
         "If this is checked, the connection settings are saved to an INI file.", ""},
        {Control::Apply, "apply", ControlKind::Button, 56, 192, 161, 25, "&Apply and minimize to tray",
         "Applies the current IP settings and minimizes the program to the system tray.", ""},
        {Control::Exit, "exit", ControlKind::Button, 224, 192, 89, 25, "&Exit", "This quits Kelvarin.", ""},
        {Control::Login, "login", ControlKind::Button, 224, 252, 89, 25, "TV &login...",
         "Enter the login name and password your TV asks for.", ""},
        {Control::Copyright, "copyright", ControlKind::Label, 16, 228, 184, 15, "(C) 2026 Kelvarin developers", "", ""},
        {Control::About, "about", ControlKind::Link, 214, 228, 98, 17, "About Kelvarin...", "", ""},
        {Control::StartAtSignIn, "startAtSignIn", ControlKind::CheckBox, 16, 252, 193, 24, "Start Kelvarin when I sign in",
         "If this is checked, Kelvarin starts in the tray each time you sign in.", ""},
        {Control::FindTv, "findTv", ControlKind::Button, 224, 284, 89, 25, "&Find TV...",
         "Looks for your TV on the network and fills in its address.", ""},
        {Control::FindStatus, "findStatus", ControlKind::Label, 16, 284, 201, 25, "", "", ""},
        {Control::FollowPc, "followPc", ControlKind::Button, 192, 316, 121, 25, "With this &PC...",
         "Chooses when the TV turns off and on with this PC.", ""},
    };
    // clang-format on
    for (const Row& r : rows) {
        // Names the control in each failure, since the checks below are the same for every row.
        SCOPED_TRACE(r.name);
        const ControlLayout& c = FindControl(r.control);
        EXPECT_STREQ(c.name, r.name);
        EXPECT_EQ(c.kind, r.kind);
        EXPECT_EQ(c.x, r.x);
        EXPECT_EQ(c.y, r.y);
        EXPECT_EQ(c.width, r.w);
        EXPECT_EQ(c.height, r.h);
        EXPECT_STREQ(c.caption, r.caption);
        EXPECT_STREQ(c.tooltip, r.tooltip);
        EXPECT_STREQ(c.container, r.container);
    }
    EXPECT_STREQ(FindControl(Control::Welcome).caption,
                 "With Kelvarin, you can easily control your Sharp Smart TV (certain models only) via a tray icon in "
                 "your Taskbar. To use it, you have to enter the IP address and TCP port number of your TV here.");
}

// insert().second is false for a value already in the set, which is how a repeated id or name
// shows.
TEST(WindowLayout, EachControlOnceWithANameOfItsOwn) {
    std::set<Control> controls;
    std::set<std::string> names;
    for (const ControlLayout& c : SettingsWindowLayout().controls) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(controls.insert(c.control).second);
        EXPECT_TRUE(names.insert(c.name).second);
        // Compares addresses: FindControl() has to return the table's own entry, not a copy or
        // another entry with the same id.
        EXPECT_EQ(&FindControl(c.control), &c);
        EXPECT_TRUE(c.visible) << "the window shows every control it has";
    }
    // As each insert above succeeded, this is also the number of entries in the table. A new
    // control needs this number raised.
    EXPECT_EQ(controls.size(), 16U);
}

TEST(WindowLayout, RolesFontsAndFocusOrder) {
    EXPECT_TRUE(FindControl(Control::Apply).defaultButton);
    EXPECT_TRUE(FindControl(Control::Exit).cancelButton);
    // Five characters are enough for the highest TCP port, 65535.
    EXPECT_EQ(FindControl(Control::Port).maxLength, 5);
    EXPECT_EQ(FindControl(Control::Address).maxLength, 0);
    EXPECT_TRUE(FindControl(Control::Welcome).bold);
    EXPECT_TRUE(FindControl(Control::Copyright).bold);
    const ControlLayout& link = FindControl(Control::About);
    EXPECT_TRUE(link.underlined && link.rightAligned && link.handCursor && link.transparent);
    // Red is in the lowest byte and blue in the third: 0x8F is 143.
    EXPECT_EQ(link.textColor, 0x008F0000U) << "red 0, green 0, blue 143";

    // A negative tabIndex marks a control that takes no part in the focus order. The pairs sort by
    // index first, so only the sequence is checked and gaps between the numbers do no harm.
    std::vector<std::pair<int, std::string>> order;
    for (const ControlLayout& c : SettingsWindowLayout().controls) {
        if (c.tabIndex >= 0) order.emplace_back(c.tabIndex, c.name);
    }
    std::sort(order.begin(), order.end());
    std::vector<std::string> names;
    for (const auto& [index, name] : order) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"address", "port", "saveSettings", "apply", "exit", "startAtSignIn",
                                               "login", "findTv", "followPc"}));
}

}  // namespace
}  // namespace kelvarin
