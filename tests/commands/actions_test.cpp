// The one table of actions: its stable ids and names, every tray menu entry and every button and key of the
// remote window taking an action of it, and one action sending the same to the TV from wherever it is chosen.
#include "core/actions/actions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "core/remote/remote_buttons.h"
#include "core/tray/tray_menu.h"
#include "tests/remote/remote_session.h"

namespace kelvarin::testing {
namespace {

using enum ActionId;
using std::chrono::milliseconds;

// Accepts lower-case letters, digits and single hyphens between them: "volume-up" passes, while
// "-mute" and "input--pc" do not. The test for empty has to come first, because front() and back()
// need at least one character.
bool IsCommandLineName(const std::string& name) {
    if (name.empty() || name.front() == '-' || name.back() == '-' || name.find("--") != std::string::npos) return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; });
}

// The rows stand in the table's own order and are compared by position. A new action needs a row
// at the same place, with a number and a name no other action has.
TEST(Actions, TableHoldsEachIdAndNameOnceWithItsFixedNumber) {
    struct Row {
        ActionId id;
        uint16_t number;  // what a hotkey or a settings file will know the action by: never changes
        const char* name;
    };
    // clang-format off
    const Row rows[] = {
        {PowerOff, 1, "power-off"}, {Mute, 2, "mute"}, {VolumeUp, 3, "volume-up"}, {VolumeDown, 4, "volume-down"},
        {VolumeZero, 5, "volume-zero"}, {ChangeChannelMode, 6, "change-channel-mode"}, {ChannelUp, 7, "channel-up"},
        {ChannelDown, 8, "channel-down"}, {ChannelNumber, 9, "channel-number"}, {Teletext, 10, "teletext"},
        {OpenRemote, 11, "open-remote"}, {ShowSettings, 12, "show-settings"}, {ShowAbout, 13, "show-about"},
        {Exit, 14, "exit"}, {FollowPc, 15, "follow-pc"}, {PowerOn, 20, "power-on"}, {NextInput, 21, "next-input"}, {Menu, 22, "menu"},
        {Up, 23, "up"}, {Down, 24, "down"}, {Left, 25, "left"}, {Right, 26, "right"}, {Ok, 27, "ok"},
        {Return, 28, "return"}, {Digit0, 30, "digit-0"}, {Digit1, 31, "digit-1"}, {Digit2, 32, "digit-2"},
        {Digit3, 33, "digit-3"}, {Digit4, 34, "digit-4"}, {Digit5, 35, "digit-5"}, {Digit6, 36, "digit-6"},
        {Digit7, 37, "digit-7"}, {Digit8, 38, "digit-8"}, {Digit9, 39, "digit-9"}, {InputTuner, 40, "input-tuner"},
        {InputHdmi1, 41, "input-hdmi-1"}, {InputHdmi2, 42, "input-hdmi-2"}, {InputHdmi3, 43, "input-hdmi-3"},
        {InputHdmi4, 44, "input-hdmi-4"}, {InputComponent, 45, "input-component"}, {InputVideo1, 46, "input-video-1"},
        {InputVideo2, 47, "input-video-2"}, {InputPc, 48, "input-pc"},
        {AllowNetworkPowerOn, 60, "allow-network-power-on"},
    };
    // clang-format on
    const auto table = ActionTable();
    // Has to stop the test when the sizes differ, because the loop uses one index for both tables.
    ASSERT_EQ(table.size(), std::size(rows));
    std::set<ActionId> ids;
    std::set<std::string> names;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const Action& action = table[i];
        SCOPED_TRACE(action.name);
        EXPECT_EQ(action.id, rows[i].id);
        EXPECT_EQ(static_cast<uint16_t>(action.id), rows[i].number);
        EXPECT_STREQ(action.name, rows[i].name);
        EXPECT_TRUE(IsCommandLineName(action.name));
        EXPECT_TRUE(ids.insert(action.id).second) << "an id is used once";
        EXPECT_TRUE(names.insert(action.name).second) << "a name is used once";
        // The lookup must give the address of the entry itself; an equal copy would not pass.
        EXPECT_EQ(FindAction(action.id), &action);
        // These kinds carry a fixed command, filled up with spaces to 8 characters as in "CHUP
        // ". For the other kinds the table holds an empty string.
        const bool sends =
            action.kind == ActionKind::Send || action.kind == ActionKind::Ok || action.kind == ActionKind::Return;
        EXPECT_EQ(std::string(action.command).size(), sends ? 8U : 0U) << "a command is 8 characters";
        if (action.kind == ActionKind::Digit) {
            // Relies on the ids of the digits being consecutive: Digit7 is 37, less 30 for Digit0
            // gives 7.
            EXPECT_EQ(action.digit, static_cast<int>(action.id) - static_cast<int>(Digit0));
        }
    }
    // One number before the first id, two from the gaps (16 lies between 15 and 20, 29 between 28
    // and 30) and one past the last, 60. An unknown id gives null, not a neighbouring action.
    for (const auto unknown : {ActionId{0}, ActionId{16}, ActionId{29}, ActionId{61}}) {
        EXPECT_EQ(FindAction(unknown), nullptr);
    }
}

// Collects the actions offered by the menu and by the remote window in two sets, then goes through
// the action table to see that none is left out.
TEST(Actions, EveryMenuEntryButtonAndKeyTakesAnActionOfTheTable) {
    std::set<ActionId> inMenu;
    for (const MenuTableEntry& entry : TrayMenuTable()) {
        SCOPED_TRACE(entry.caption);
        // A menu entry may have no action; there is nothing to look up for it.
        if (!entry.action) continue;
        const Action* action = FindAction(*entry.action);
        ASSERT_NE(action, nullptr);
        EXPECT_TRUE(inMenu.insert(action->id).second) << "one entry for each action";
        // The menu has no channel number being typed, nor a wait for the TV to wake.
        EXPECT_TRUE(action->kind == ActionKind::Send || action->kind == ActionKind::Computed ||
                    action->kind == ActionKind::Program);
    }
    std::set<ActionId> onButtons;
    for (const RemoteButton& button : RemoteButtonTable()) {
        SCOPED_TRACE(button.caption);
        const Action* action = FindAction(button.action);
        ASSERT_NE(action, nullptr);
        EXPECT_TRUE(onButtons.insert(action->id).second) << "one button for each action";
        EXPECT_NE(std::string(action->caption), "") << "a screen reader names every button";
        EXPECT_TRUE(action->kind != ActionKind::Program || action->id == FollowPc)
            << "the remote window opens no other window but \"With this PC...\"";
        // Looks the button up again by its own key. If two buttons shared a key and shift state,
        // the lookup could return only one of them and the check would fail for the other.
        if (button.key != RemoteKey::None) {
            EXPECT_EQ(RemoteButtonForKey(button.key, button.shift), &button);
        }
    }
    for (const Action& action : ActionTable()) {
        SCOPED_TRACE(action.name);
        EXPECT_TRUE(inMenu.count(action.id) + onButtons.count(action.id) > 0) << "every action is offered somewhere";
        // Holds in both directions: an action on a button must have a caption, and one without a
        // button must have none.
        EXPECT_EQ(std::string(action.caption).empty(), onButtons.count(action.id) == 0);
    }
}

// The result of the search is used unchecked, so the id must have a menu entry. Entries without an
// action are passed over, as an empty optional equals no id.
const MenuTableEntry& MenuEntryOf(ActionId id) {
    const auto table = TrayMenuTable();
    return *std::find_if(table.begin(), table.end(), [id](const MenuTableEntry& e) { return e.action == id; });
}

// The same for the remote window: the id must belong to a button.
const RemoteButton& ButtonOf(ActionId id) {
    const auto table = RemoteButtonTable();
    return *std::find_if(table.begin(), table.end(), [id](const RemoteButton& b) { return b.action == id; });
}

// One action chosen from the tray menu, clicked on its button and typed as its key: what the TV received each
// time. The simulated TV starts at volume 20, of 60.
struct SharedCase {
    // The mode is the channel mode the session starts in; channel up is CHUP in TV but DTUP in
    // DTV. A volume step takes two commands, a query and then the new value: from 20, up sends 025
    // and down 015.
    ActionId action;
    std::string mode;
    std::vector<std::string> received;
};

// clang-format off
const SharedCase kShared[] = {
    {PowerOff, "TV", {"POWR0   "}},
    {Mute, "DTV", {"MUTE0   "}},
    {VolumeUp, "TV", {"VOLM????", "VOLM025 "}},
    {VolumeDown, "DTV", {"VOLM????", "VOLM015 "}},
    {ChangeChannelMode, "TV", {"IDTV    "}},
    {ChangeChannelMode, "DTV", {"ITVD    "}},
    {ChannelUp, "TV", {"CHUP    "}},
    {ChannelUp, "DTV", {"DTUP    "}},
    {ChannelDown, "TV", {"CHDW    "}},
    {ChannelDown, "DTV", {"DTDW    "}},
    {Teletext, "TV", {"TEXT1   "}},
};
// clang-format on

TEST(Actions, OneActionSendsTheSameFromTheMenuItsButtonAndItsKey) {
    enum class From { Menu, Button, Key };
    for (const SharedCase& c : kShared) {
        for (const From from : {From::Menu, From::Button, From::Key}) {
            SCOPED_TRACE(std::string(FindAction(c.action)->name) + " in " + c.mode + " from " +
                         (from == From::Menu     ? "the menu"
                          : from == From::Button ? "its button"
                                                 : "its key"));
            // A new session for each way of choosing, so the volume is back at 20 and the mode is
            // the case's own; an earlier mode change or volume step would alter what is sent.
            RemoteSession s(c.mode);
            s.Open();
            const RemoteButton& button = ButtonOf(c.action);
            if (from == From::Menu) s.Pick(MenuEntryOf(c.action).id);
            if (from == From::Button) s.Press(button.id);
            if (from == From::Key) s.Key(button.key, button.shift);
            // Waits only until the expected number of commands has come in; the comparison after
            // it checks their text and order.
            ASSERT_TRUE(s.tv.WaitForCommands(c.received.size(), milliseconds(2000)));
            EXPECT_EQ(s.tv.Received(), c.received);
            EXPECT_TRUE(s.Notices().empty());
            EXPECT_FALSE(s.app->Busy());
        }
    }
    // Every action that both the menu and the window offer has its case.
    std::set<ActionId> covered;
    // Keeps kShared complete: a button's action must have a case exactly when the menu offers it
    // too. Adding an action to both places without a row above fails here, and so does a row for a
    // button's action that the menu lacks.
    for (const SharedCase& c : kShared) covered.insert(c.action);
    for (const RemoteButton& button : RemoteButtonTable()) {
        const auto menu = TrayMenuTable();
        const bool inMenu =
            std::any_of(menu.begin(), menu.end(), [&](const auto& e) { return e.action == button.action; });
        EXPECT_EQ(covered.count(button.action) == 1, inMenu) << FindAction(button.action)->name;
    }
}

}  // namespace
}  // namespace kelvarin::testing
