// Digits typed in the remote window make one channel number, sent as "&8 - Channel Number..." sends it: after
// a pause, at Enter or OK, or at once when the mode's longest number is in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/remote/remote_session.h"

namespace kelvarin::testing {
namespace {

using enum RemoteButtonId;

// A step of what the user does: a key, or a click on a button.
struct Typed {
    RemoteKey key = RemoteKey::None;
    RemoteButtonId button = Digit0;
};

Typed K(RemoteKey key) { return {key}; }
Typed B(RemoteButtonId button) { return {RemoteKey::None, button}; }

TEST(ChannelDigits, HowTypedDigitsBecomeOneNumber) {
    struct Case {
        const char* name;
        std::string mode;
        std::vector<Typed> typed;
        std::vector<std::string> received;
        std::vector<std::string> reports = {};
    };
    // clang-format off
    const Case cases[] = {
        {"TV: two digits go at once", "TV", {K(RemoteKey::Digit1), K(RemoteKey::Digit2)}, {"DCCH12  "}},
        {"TV: one digit after the pause", "TV", {K(RemoteKey::Digit7)}, {"DCCH07  "}},
        {"TV: a third digit starts the next number", "TV", {K(RemoteKey::Digit1), K(RemoteKey::Digit2), K(RemoteKey::Digit3)}, {"DCCH12  ", "DCCH03  "}},
        {"DTV: four digits go at once", "DTV", {K(RemoteKey::Digit1), K(RemoteKey::Digit2), K(RemoteKey::Digit3), K(RemoteKey::Digit4)}, {"DTVD1234"}},
        {"DTV: Enter ends the number", "DTV", {K(RemoteKey::Digit4), K(RemoteKey::Digit2), K(RemoteKey::Enter)}, {"DTVD0042"}},
        {"DTV: the OK button ends it too", "DTV", {B(Digit4), B(Digit2), B(Ok)}, {"DTVD0042"}},
        {"DTV: Backspace takes a digit back", "DTV", {K(RemoteKey::Digit4), K(RemoteKey::Digit2), K(RemoteKey::Backspace), K(RemoteKey::Digit3)}, {"DTVD0043"}},
        {"the Return button takes it back as well", "DTV", {B(Digit4), B(Return), B(Digit5)}, {"DTVD0005"}},
        {"Backspace with nothing typed is Return", "DTV", {K(RemoteKey::Digit4), K(RemoteKey::Backspace), K(RemoteKey::Backspace)}, {"RCKY45  "}},
        {"another key drops the digits", "DTV", {K(RemoteKey::Digit4), K(RemoteKey::PageUp)}, {"DTUP    "}},
        {"Enter with nothing typed is OK", "TV", {K(RemoteKey::Enter)}, {"RCKY44  "}},
        {"zero, as the menu sends it", "TV", {K(RemoteKey::Digit0)}, {"DCCH00  "},
         {"Kelvarin :: Warning: This command seems to be unsupported by your TV."}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RemoteSession s(c.mode);
        s.host.SetInstant(TimerId::ChannelDigits, true);
        s.Open();
        // All typed before the pause could end the number.
        for (const Typed& input : c.typed) {
            s.host.Post([input](App& app) {
                if (input.key == RemoteKey::None) {
                    app.RemoteButtonClicked(input.button);
                } else {
                    app.RemoteKeyPressed({input.key});
                }
            });
        }
        s.host.RunUntilIdle();
        EXPECT_EQ(s.tv.Received(), c.received);
        EXPECT_EQ(s.Notices(), c.reports);
    }
}

TEST(ChannelDigits, TheStatusLineShowsTheNumberAsItIsTyped) {
    RemoteSession s("DTV");
    s.Open();
    s.host.Post([](App& app) { app.RemoteKeyPressed({RemoteKey::Digit4}); });
    s.host.RunOnce(0);
    ASSERT_FALSE(s.host.remoteStatuses.empty());
    EXPECT_NE(s.host.RemoteStatusShown().find("; Channel: 4_"), std::string::npos) << s.host.RemoteStatusShown();
    EXPECT_EQ(s.host.StartsOf(TimerId::ChannelDigits).back(), 1500U);
    s.Key(RemoteKey::Escape);
    EXPECT_FALSE(s.app->RemoteWindowShown());
    EXPECT_EQ(s.host.RemoteStatusShown().find("Channel"), std::string::npos) << "the number went with the window";
    EXPECT_TRUE(s.tv.Received().empty());
}

TEST(ChannelDigits, TheModeAtTheEndCountsAsInTheMenusBox) {
    // The mode changes from the tray while "1" waits for more: the number goes out in the new mode.
    RemoteSession s("TV");
    s.Open();
    s.host.Post([](App& app) { app.RemoteKeyPressed({RemoteKey::Digit1}); });
    s.host.menuChoices = {MenuEntryId::ChangeChannelMode};
    s.host.Post(MenuRequested{MouseButton::Right, {700, 1060}});
    s.host.RunUntilIdle();
    EXPECT_EQ(s.tv.Received(), (std::vector<std::string>{"IDTV    ", "DTVD0001"}));
}

}  // namespace
}  // namespace kelvarin::testing
