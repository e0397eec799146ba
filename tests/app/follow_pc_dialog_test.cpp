// The dialog "With this PC..." as the core gives it to every host: its layout, its access keys, the inputs it
// offers, what its controls show of the options and which of them can be used.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>

#include "core/follow/follow_pc_dialog_choices.h"
#include "core/follow/follow_pc_dialog_layout.h"
#include "core/remote/remote_buttons.h"

namespace kelvarin {
namespace {

using enum FollowPcControl;
using Kind = FollowPcControlKind;

// Touching the border still counts as inside: within a width of 100 from 0, a control at 90 that
// is 10 wide ends at 100 and passes, while one at 91 ends at 101 and fails.
bool Inside(const FollowPcControlLayout& inner, int x, int y, int width, int height) {
    return inner.x >= x && inner.y >= y && inner.x + inner.width <= x + width && inner.y + inner.height <= y + height;
}

// The comparisons are strict, so neighbours that share only an edge do not overlap: with one
// control from 0 to 10 and the next starting at 10, 10 < 10 is false.
bool Overlap(const FollowPcControlLayout& a, const FollowPcControlLayout& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The letter after "&", lower case; none when the caption has no access key.
char AccessKey(const char* caption) {
    // The caption must not be null, since a std::string is built from it. An "&" as the last
    // character gives no key, because at + 1 then equals the size. The cast to unsigned char is
    // needed because tolower is undefined for negative char values.
    const std::string text = caption;
    const auto at = text.find('&');
    if (at == std::string::npos || at + 1 >= text.size()) return '\0';
    return static_cast<char>(std::tolower(static_cast<unsigned char>(text[at + 1])));
}

TEST(FollowPcDialog, EveryControlOnceInsideTheDialogAndItsGroupWithoutOverlap) {
    const FollowPcDialogLayout& d = FollowPcDialogTable();
    EXPECT_STREQ(d.title, "With this PC...");
    EXPECT_STREQ(d.fontName, "MS Sans Serif");
    EXPECT_DOUBLE_EQ(d.fontPoints, 8.25);
    // Small enough for the smallest screens at 96 dots per inch, with room for the frame.
    EXPECT_LE(d.clientWidth, 640);
    EXPECT_LE(d.clientHeight, 440);
    // Both containers refuse a second entry with the same key, so a false from insert or emplace
    // reveals a control or a name used twice.
    std::set<FollowPcControl> controls;
    std::map<std::string, const FollowPcControlLayout*> byName;
    // The order of the table is itself a rule: byName holds only what the loop has passed, so a
    // group or a label must stand before the controls that refer to it. The loop must go by
    // reference, as byName keeps pointers to the entries and the lookup below is compared by
    // address.
    for (const FollowPcControlLayout& c : d.controls) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(controls.insert(c.control).second);
        EXPECT_TRUE(byName.emplace(c.name, &c).second);
        EXPECT_EQ(&FindFollowPcControl(c.control), &c);
        EXPECT_TRUE(Inside(c, 0, 0, d.clientWidth, d.clientHeight));
        if (c.container[0] != '\0') {
            ASSERT_TRUE(byName.count(c.container)) << "its group comes before it";
            const FollowPcControlLayout& group = *byName[c.container];
            EXPECT_EQ(group.kind, Kind::Group);
            EXPECT_TRUE(Inside(c, group.x, group.y, group.width, group.height));
        }
        if (c.labelledBy[0] != '\0') {
            ASSERT_TRUE(byName.count(c.labelledBy)) << "its label comes before it";
            EXPECT_NE(AccessKey(byName[c.labelledBy]->caption), '\0') << "the label's access key reaches the field";
        }
    }
    // Duplicates were refused above, so the size is the number of different controls. Whoever adds
    // a control to the dialog has to raise it.
    EXPECT_EQ(controls.size(), 20U);
    for (const FollowPcControlLayout& a : d.controls) {
        for (const FollowPcControlLayout& b : d.controls) {
            // Groups are left out because they enclose their members and would overlap them by
            // design. Each remaining pair comes up twice, once in either order, which changes
            // nothing since Overlap is symmetric.
            if (&a == &b || a.kind == Kind::Group || b.kind == Kind::Group) continue;
            EXPECT_FALSE(Overlap(a, b)) << a.name << " and " << b.name;
        }
    }
}

TEST(FollowPcDialog, AccessKeysAreUniqueAndEveryChoiceHasOne) {
    std::map<char, std::string> keys;
    for (const FollowPcControlLayout& c : FollowPcDialogTable().controls) {
        SCOPED_TRACE(c.name);
        const char key = AccessKey(c.caption);
        // These are the controls a user picks directly. The default and the cancel button are
        // exempt, as dialogs by convention answer Enter and Esc with them.
        const bool chosen = c.kind == Kind::CheckBox || c.kind == Kind::RadioButton ||
                            (c.kind == Kind::Button && !c.defaultButton && !c.cancelButton);
        if (chosen) {
            EXPECT_NE(key, '\0');
        }
        if (key != '\0') {
            // AccessKey returns lower case, so "&A" and "&a" clash. Labels and groups take part
            // too when their caption has a key. After a clash keys[key] still names the first
            // owner, because emplace leaves an existing entry alone.
            EXPECT_TRUE(keys.emplace(key, c.name).second) << "also on " << keys[key];
        }
    }
    EXPECT_TRUE(FindFollowPcControl(Ok).defaultButton);
    EXPECT_TRUE(FindFollowPcControl(Cancel).cancelButton);
    EXPECT_STREQ(FindFollowPcControl(Ok).caption, "OK");
    EXPECT_STREQ(FindFollowPcControl(Cancel).caption, "Cancel");
}

TEST(FollowPcDialog, TheInputsAreTheRemoteWindowsWithTheirCaptions) {
    struct Row {
        uint8_t input;
        RemoteButtonId button;  // whose caption the line takes
    };
    using enum RemoteButtonId;
    // The rows fix the order of the list as well as the button behind each input number. Captions
    // are compared with the remote's own table, so both windows have to name an input alike and a
    // new caption there needs no change here.
    const Row rows[] = {{1, InputHdmi1},     {2, InputHdmi2},  {3, InputHdmi3},  {4, InputHdmi4},
                        {5, InputComponent}, {6, InputVideo1}, {7, InputVideo2}, {8, InputPc}};
    const std::vector<FollowPcInputChoice> choices = FollowPcInputChoices();
    ASSERT_EQ(choices.size(), std::size(rows) + 1);
    EXPECT_EQ(choices[0].input, kNoInput);
    EXPECT_EQ(choices[0].caption, "(keep the TV's input)");
    EXPECT_EQ(FollowPcInputLine(kNoInput), 0U);
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(static_cast<int>(rows[i].input));
        EXPECT_EQ(choices[i + 1].input, rows[i].input);
        EXPECT_EQ(choices[i + 1].caption, FindRemoteButton(rows[i].button)->caption);
        EXPECT_EQ(FollowPcInputLine(rows[i].input), i + 1);
    }
    EXPECT_EQ(FollowPcInputLine(9), 0U) << "an input the list does not hold";
}

TEST(FollowPcDialog, EachBoxShowsAndSetsItsOwnOption) {
    struct Row {
        FollowPcControl control;
        // The pointer to member lets one loop body set exactly the option that a row is about in a
        // fresh FollowPcOptions.
        bool FollowPcOptions::*option;
    };
    const Row rows[] = {{OffAtSleep, &FollowPcOptions::offAtSleep},
                        {OffAtShutdown, &FollowPcOptions::offAtShutdown},
                        {OffAtLock, &FollowPcOptions::offAtLock},
                        {OffWhenIdle, &FollowPcOptions::offWhenIdle},
                        {OnAtWake, &FollowPcOptions::onAtWake},
                        {OnAtUnlock, &FollowPcOptions::onAtUnlock},
                        {OnlyWhenShowingPc, &FollowPcOptions::onlyWhenShowingPc}};
    for (const Row& row : rows) {
        SCOPED_TRACE(FindFollowPcControl(row.control).name);
        FollowPcOptions options;
        EXPECT_FALSE(FollowPcTicked(options, row.control)) << "all off until chosen";
        SetFollowPcTicked(options, row.control, true);
        FollowPcOptions expected;
        expected.*row.option = true;
        // The whole struct is compared, not just the flag, so a box that also changes another
        // option is noticed.
        EXPECT_EQ(options, expected) << "that option alone";
        EXPECT_TRUE(FollowPcTicked(options, row.control));
        SetFollowPcTicked(options, row.control, false);
        EXPECT_EQ(options, FollowPcOptions{});
    }
}

TEST(FollowPcDialog, TheRadioButtonsChooseWhatATvThatCannotTellGets) {
    FollowPcOptions options;
    // Leaving the TV alone is the default, so one of the two buttons is ticked from the start.
    EXPECT_TRUE(FollowPcTicked(options, CannotTellLeave));
    EXPECT_FALSE(FollowPcTicked(options, CannotTellOff));
    SetFollowPcTicked(options, CannotTellOff, true);
    EXPECT_EQ(options.whenTvCannotTell, WhenTvCannotTell::TurnOffAnyway);
    EXPECT_TRUE(FollowPcTicked(options, CannotTellOff));
    EXPECT_FALSE(FollowPcTicked(options, CannotTellLeave));
    // A radio button cleared as its neighbour is ticked changes nothing on its own.
    SetFollowPcTicked(options, CannotTellLeave, false);
    EXPECT_EQ(options.whenTvCannotTell, WhenTvCannotTell::TurnOffAnyway);
    SetFollowPcTicked(options, CannotTellLeave, true);
    EXPECT_EQ(options, FollowPcOptions{});
}

TEST(FollowPcDialog, ControlsCanBeUsedOnlyWhereTheirChoiceCounts) {
    struct Case {
        const char* name;
        bool offWhenIdle;
        uint8_t pcInput;
        bool onlyWhenShowingPc;
        bool minutes;  // the number field and its unit
        bool guard;    // "only while it shows this PC's input"
        bool cannotTell;
    };
    // The radio buttons need both an input and the ticked guard: input 3 without the guard enables
    // the guard alone, input 8 with it enables both. In the last row the guard is still ticked but
    // no input is chosen, and that is enough to disable guard and radio buttons together.
    const Case cases[] = {
        {"nothing chosen", false, kNoInput, false, false, false, false},
        {"idle", true, kNoInput, false, true, false, false},
        {"an input", false, 3, false, false, true, false},
        {"an input and the guard", false, 8, true, false, true, true},
        {"the guard ticked, then the input taken back", false, kNoInput, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FollowPcOptions options;
        options.offWhenIdle = c.offWhenIdle;
        options.pcInput = c.pcInput;
        options.onlyWhenShowingPc = c.onlyWhenShowingPc;
        EXPECT_EQ(FollowPcEnabled(options, IdleMinutes), c.minutes);
        EXPECT_EQ(FollowPcEnabled(options, IdleMinutesUnit), c.minutes);
        EXPECT_EQ(FollowPcEnabled(options, OnlyWhenShowingPc), c.guard);
        for (const FollowPcControl radio : {CannotTellLabel, CannotTellOff, CannotTellLeave}) {
            EXPECT_EQ(FollowPcEnabled(options, radio), c.cannotTell);
        }
        // PcInput and OffWhenIdle have to stay usable in each row, because they are what makes the
        // guard and the minutes usable; disabled, they could not be chosen any more.
        for (const FollowPcControl always : {OffAtSleep, OffWhenIdle, OnAtWake, PcInput, Learn, Ok, Cancel}) {
            EXPECT_TRUE(FollowPcEnabled(options, always));
        }
    }
}

TEST(FollowPcDialog, MinutesTypedAreKeptInTheirRange) {
    struct Case {
        const char* text;
        uint32_t minutes;
    };
    // The range runs from 1 to 1440 minutes, which is 24 hours, both ends included: "0" becomes 1
    // and "1441" becomes 1440. "99999999999" does not fit in 32 bits, so it must not wrap round to
    // some small number on the way to the limit. Leading zeros and blanks around the number do no
    // harm. The 30 passed in is the fallback for a text without a number, and no other row expects
    // it, so it cannot be mistaken for a converted value.
    const Case cases[] = {{"15", 15}, {"1", 1}, {"1440", 1440}, {"0", 1}, {"1441", 1440}, {"99999999999", 1440},
                          {"007", 7}, {"", 30}, {" 45 ", 45}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IdleMinutesFromText(c.text, 30), c.minutes);
    }
}

}  // namespace
}  // namespace kelvarin
