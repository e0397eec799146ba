#include "core/app/window_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kelvarin {
namespace {

TEST(WindowLayout, WindowFrame) {
    const WindowLayout& w = SettingsWindowLayout();
    EXPECT_STREQ(w.title, "Kelvarin Settings");
    EXPECT_EQ(w.clientWidth, 326);
    EXPECT_EQ(w.clientHeight, 285);
    EXPECT_STREQ(w.fontName, "MS Sans Serif");
    EXPECT_DOUBLE_EQ(w.fontPoints, 8.25);
}

TEST(WindowLayout, EveryControlInPlace) {
    struct Row {
        const char* name;
        int x, y, w, h;
        const char* caption;
        const char* tooltip;
    };
    const Row rows[] = {
        {"fraIP", 8, 72, 311, 81, "", ""},
        {"lblFBA", 24, 96, 137, 17, "Your TV's IP address:", ""},
        {"txtTVAddr", 176, 93, 129, 20, "", "Enter the IP address of your Sharp Smart TV here."},
        {"lblTVPort", 24, 120, 137, 17, "Your TV's TCP port:", ""},
        {"txtTVPort", 176, 117, 129, 20, "", "Enter the TCP port number of your Sharp Smart TV here."},
        {"chkSave", 16, 160, 249, 24, "Save settings",
         "If this is checked, the connection settings are saved to an INI file."},
        {"cmdInit", 56, 192, 161, 25, "&Apply and minimize to tray",
         "Applies the current IP settings and minimizes the program to the system tray."},
        {"cmdExit", 224, 192, 89, 25, "&Exit", "This quits Kelvarin."},
        {"cmdLogin", 224, 252, 89, 25, "TV &login...", "Enter the login name and password your TV asks for."},
        {"lblInfo", 214, 228, 98, 17, "About Kelvarin...", ""},
        {"picTray", 136, 165, 49, 25, "", ""},
        {"picTrayNormal", 64, 173, 25, 9, "", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const ControlLayout* c = FindControl(r.name);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->x, r.x);
        EXPECT_EQ(c->y, r.y);
        EXPECT_EQ(c->width, r.w);
        EXPECT_EQ(c->height, r.h);
        EXPECT_STREQ(c->caption, r.caption);
        EXPECT_STREQ(c->tooltip, r.tooltip);
    }
    EXPECT_STREQ(FindControl("lblWelcome")->caption,
                 "With Kelvarin, you can easily control your Sharp Smart TV (certain models only) via a tray icon in "
                 "your Taskbar. To use it, you have to enter the IP address and TCP port number of your TV here.");
}

TEST(WindowLayout, RolesFontsAndFocusOrder) {
    EXPECT_TRUE(FindControl("cmdInit")->defaultButton);
    EXPECT_TRUE(FindControl("cmdExit")->cancelButton);
    EXPECT_EQ(FindControl("txtTVPort")->maxLength, 5);
    EXPECT_EQ(FindControl("txtTVAddr")->maxLength, 0);
    EXPECT_TRUE(FindControl("lblWelcome")->bold);
    EXPECT_TRUE(FindControl("lblCopy")->bold);
    const ControlLayout* link = FindControl("lblInfo");
    EXPECT_TRUE(link->underlined && link->rightAligned && link->handCursor && link->transparent);
    EXPECT_EQ(link->textColor, 0x008F0000U) << "red 0, green 0, blue 143";
    EXPECT_FALSE(FindControl("picTray")->visible);
    EXPECT_FALSE(FindControl("picTrayNormal")->visible);

    std::vector<std::pair<int, std::string>> order;
    for (const ControlLayout& c : SettingsWindowLayout().controls) {
        if (c.tabIndex >= 0) order.emplace_back(c.tabIndex, c.name);
    }
    std::sort(order.begin(), order.end());
    std::vector<std::string> names;
    for (const auto& [index, name] : order) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"txtTVAddr", "txtTVPort", "chkSave", "cmdInit", "cmdExit", "cmdLogin"}));
}

}  // namespace
}  // namespace kelvarin
