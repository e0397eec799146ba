// One TV command at a time: a menu asked for while a command is in flight opens at once, and what is chosen
// from it runs when the command has ended, in the order chosen, with the same bytes on the wire. At most 8
// wait; a choice beyond that is dropped. A notice holds only the command that raised it. Entries that do not
// talk to the TV never wait. However quick the picks, the stack stays as deep as one pick's.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <utility>

#include "tests/support/tv_session.h"

namespace kelvarin::testing {
namespace {

using enum MenuEntryId;
using std::chrono::milliseconds;

const Point kIcon{700, 1060};
const std::string kInvalidChannel = "Kelvarin Error: Invalid Channel Number for current Channel Mode.";
const std::string kUnsupported = "Kelvarin :: Warning: This command seems to be unsupported by your TV.";
const std::string kConnectError = "Kelvarin :: Error: Error connecting to TV.";

long CountStarting(const std::vector<std::string>& log, const std::string& start) {
    return std::count_if(log.begin(), log.end(), [&](const std::string& line) { return line.rfind(start, 0) == 0; });
}

// The user right-clicks the icon and picks the entry; the choice arrives once the menu has closed.
void PickLater(ScriptedHost& host, MenuEntryId id) {
    host.menuChoices.push_back(id);
    host.Post(MenuRequested{MouseButton::Right, kIcon});
}

// Runs until the program has taken every choice made so far.
bool ChoicesTaken(ScriptedHost& host, long choices) {
    return host.RunUntil([&] { return CountStarting(host.log, "event chose") >= choices; });
}

TEST(OneAtATime, ACommandChosenDuringAReplyWaitRunsAfterIt) {
    TvSession s;
    // A TV that takes its time over each reply: the command stays in flight meanwhile.
    s.tv.AnswerAfter(milliseconds(150));
    PickLater(s.host, VolumeUp);
    ASSERT_TRUE(s.host.RunUntil([&] { return s.tv.Received().size() == 1; })) << "the volume query is out";
    PickLater(s.host, ChannelUp);
    PickLater(s.host, TvOff);
    ASSERT_TRUE(ChoicesTaken(s.host, 3));
    ASSERT_EQ(s.host.menus.size(), 3U);
    EXPECT_TRUE(s.host.menus[1].busy && s.host.menus[2].busy) << "the menus opened while the query waited";
    EXPECT_EQ(s.tv.Received().size(), 1U) << "nothing more went out while the query waited for its reply";
    s.host.RunUntilIdle();
    EXPECT_EQ(s.tv.Received(), (std::vector<std::string>{"VOLM????", "VOLM025 ", "CHUP    ", "POWR0   "}));
    EXPECT_EQ(s.tv.Wire(), (std::vector<std::string>{"VOLM????\r", "VOLM025 \r", "CHUP    \r", "POWR0   \r"}))
        << "each on a connection of its own";
    EXPECT_TRUE(s.Notices().empty()) << "the query kept its reply";
    EXPECT_FALSE(s.app->Busy());
    EXPECT_TRUE(s.tv.WaitForOpenConnections(0, milliseconds(2000)));
}

TEST(OneAtATime, ACommandChosenDuringALoginRunsAfterIt) {
    // Each prompt comes in two writes, the second late, so the login is still going on when the user picks.
    tvsim::Options options;
    options.login =
        tvsim::LoginSetting{.name = "admin", .password = "s3cret", .splitPrompts = true, .splitGap = milliseconds(150)};
    TvSession s("TV", options);
    s.host.loginStore.stored = TvLogin{"admin", "s3cret"};
    PickLater(s.host, Mute);
    ASSERT_TRUE(s.host.RunUntil([&] {
        const std::vector<std::string> wire = s.tv.Wire();
        return !wire.empty() && wire.front() == "admin\r";
    }));
    PickLater(s.host, VolumeZero);
    ASSERT_TRUE(ChoicesTaken(s.host, 2));
    EXPECT_EQ(s.tv.Wire(), std::vector<std::string>{"admin\r"}) << "nothing went out on a link of its own";
    s.host.RunUntilIdle();
    EXPECT_EQ(s.tv.Wire(), (std::vector<std::string>{"admin\rs3cret\rMUTE0   \r", "admin\rs3cret\rVOLM000 \r"}));
    EXPECT_TRUE(s.Notices().empty());
    EXPECT_EQ(s.host.loginStore.loads, 2);
    EXPECT_FALSE(s.app->Busy());
}

// The wait for a notice is the wait of the command that raised it: a command chosen meanwhile runs at once.
TEST(OneAtATime, ACommandChosenDuringANoticeRunsAtOnce) {
    struct Case {
        const char* name;
        std::function<void(TvSession&)> fail;  // before the first choice
        MenuEntryId first;
        std::string notice;
        std::vector<std::string> receivedFirst;
        std::function<void(TvSession&)> mend;  // before the second choice, while the notice shows
    };
    const auto setPort = [](TvSession& s, int port) {
        s.host.Post([port](App& app) { app.PortEdited(std::to_string(port)); });
    };
    const Case cases[] = {
        {"an unsupported command",
         [](TvSession& s) { s.tv.AnswerErrTo("TEXT1   "); },
         Teletext,
         kUnsupported,
         {"TEXT1   "},
         [](TvSession& s) { s.tv.ClearReplies(); }},
        {"the TV away, then back",
         [&](TvSession& s) { setPort(s, tvsim::ClosedPort()); },
         Mute,
         kConnectError,
         {},
         [&](TvSession& s) { setPort(s, s.tv.Port()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TvSession s;
        s.host.onNotice = nullptr;                      // the tray reports the end only when the user clicks the notice
        s.host.SetInstant(TimerId::NoticePass, false);  // and its 30 s do not pass while the TV answers
        c.fail(s);
        PickLater(s.host, c.first);
        ASSERT_TRUE(s.host.RunUntil([&] { return s.host.notices.size() == 1; }));
        EXPECT_EQ(s.tv.Received(), c.receivedFirst);
        c.mend(s);
        PickLater(s.host, ChannelUp);
        std::vector<std::string> both = c.receivedFirst;
        both.emplace_back("CHUP    ");
        ASSERT_TRUE(s.host.RunUntil([&] { return s.tv.Received() == both && !s.app->Busy(); }, 3))
            << "Channel Up went out while the notice showed";
        EXPECT_EQ(s.host.noticeEnds, 0);
        s.host.Post(NoticeEnded{NoticeEndReason::Clicked});
        s.host.RunUntilIdle();
        EXPECT_EQ(s.tv.Received(), both);
        EXPECT_EQ(s.Notices(), std::vector<std::string>{c.notice});
        EXPECT_FALSE(s.app->Busy());
    }
}

// What follows a notice within its command (here the volume's second half, after the login store's word) never
// goes out on top of another exchange: it waits for the one in flight, then comes before the commands still
// waiting.
TEST(OneAtATime, WhatFollowsANoticeWaitsForTheExchangeInFlightThenComesFirst) {
    TvSession s;
    s.host.replyReady = ScriptedHost::ReplyReady{.tvPort = s.tv.Port()};
    s.host.onNotice = nullptr;
    s.host.loginStore.problem = "Kelvarin did not use the TV's login in /x/tv-login: others may read it.";
    PickLater(s.host, VolumeUp);
    ASSERT_TRUE(s.host.RunUntil([&] { return s.host.notices.size() == 1; }));
    EXPECT_EQ(s.tv.Received(), std::vector<std::string>{"VOLM????"}) << "the query went out before the notice";
    s.host.loginStore.problem.clear();
    s.host.Post(NoticeEnded{NoticeEndReason::Clicked});
    // While Channel Up waits for its reply, Mute is chosen and then the notice's pass comes.
    bool once = false;
    s.host.replyReady->beforeWait = [&] {
        if (std::exchange(once, true)) return;
        PickLater(s.host, Mute);
        s.host.Post([](App& app) { app.TimerFired(TimerId::NoticePass); });
    };
    PickLater(s.host, ChannelUp);
    s.host.RunUntilIdle();
    EXPECT_EQ(s.tv.Received(), (std::vector<std::string>{"VOLM????", "CHUP    ", "VOLM025 ", "MUTE0   "}));
    EXPECT_EQ(s.tv.Wire(), (std::vector<std::string>{"VOLM????\r", "CHUP    \r", "VOLM025 \r", "MUTE0   \r"}))
        << "each on a connection of its own";
    EXPECT_EQ(s.Notices(),
              std::vector<std::string>{"Kelvarin :: Error: " +
                                       std::string("Kelvarin did not use the TV's login in /x/tv-login: others "
                                                   "may read it.")});
    EXPECT_FALSE(s.app->Busy());
}

TEST(OneAtATime, TheNoticesEndReportedDuringItsOwnWaitLetsWhatFollowsRunOnce) {
    TvSession s;
    s.tv.AnswerErrTo("TEXT1   ");
    // The tray reports the end twice over, at once: a click, then its own timeout.
    s.host.onNotice = [&s](const Notice&) {
        s.host.Post(NoticeEnded{NoticeEndReason::Clicked});
        s.host.Post(NoticeEnded{NoticeEndReason::TimedOut});
    };
    PickLater(s.host, Teletext);
    PickLater(s.host, Mute);
    s.host.RunUntilIdle();
    EXPECT_EQ(s.host.StartsOf(TimerId::NoticePass).size(), 1U);
    EXPECT_EQ(s.tv.Received(), (std::vector<std::string>{"TEXT1   ", "MUTE0   "}));
    EXPECT_EQ(s.Notices(), std::vector<std::string>{kUnsupported});
    EXPECT_EQ(s.host.StartsOf(TimerId::Exchange).size(), 2U) << "the teletext's exchange ended once";
    EXPECT_FALSE(s.app->Busy());
}

TEST(OneAtATime, EightChoicesWaitAndOnesBeyondThemAreDropped) {
    TvSession s;
    const MenuEntryId picks[] = {Mute,      VolumeZero, Teletext,   ChannelUp, ChannelDown, Mute,
                                 ChannelUp, Teletext,   VolumeZero, Mute,      ChannelDown, ChangeChannelMode};
    // All twelve menus open, and all twelve choices are made, before the first command has ended.
    for (const MenuEntryId id : picks) PickLater(s.host, id);
    ASSERT_TRUE(ChoicesTaken(s.host, std::size(picks)));
    s.host.RunUntilIdle();
    EXPECT_EQ(s.tv.Received(), (std::vector<std::string>{"MUTE0   ", "VOLM000 ", "TEXT1   ", "CHUP    ", "CHDW    ",
                                                         "MUTE0   ", "CHUP    ", "TEXT1   ", "VOLM000 "}))
        << "the first, then the eight that waited, in the order chosen";
    EXPECT_TRUE(s.Notices().empty());
    EXPECT_EQ(ChannelModeLine(s.app->TrayMenu()), "Current Channel Mode: TV") << "the dropped mode change never ran";
    EXPECT_FALSE(s.app->Busy());
    s.Pick(ChannelUp);
    EXPECT_EQ(s.tv.Received().back(), "CHUP    ") << "once the queue has run dry, a choice runs again";
}

TEST(OneAtATime, EntriesThatDoNotTalkToTheTvDoNotWait) {
    struct Case {
        const char* name;
        std::function<void(ScriptedHost&)> act;
        std::function<bool(const ScriptedHost&)> done;  // what the user sees at once
    };
    const Case cases[] = {
        {"Settings...", [](ScriptedHost& h) { PickLater(h, Settings); },
         [](const ScriptedHost& h) { return h.windowVisible && h.iconRemovals == 1; }},
        {"About...", [](ScriptedHost& h) { PickLater(h, About); },
         [](const ScriptedHost& h) { return h.messageBoxes.size() == 1; }},
        {"the login button", [](ScriptedHost& h) { h.Post([](App& app) { app.LoginClicked(); }); },
         [](const ScriptedHost& h) { return h.loginDialogNames.size() == 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TvSession s;
        // A TV that takes its time over each reply: the command stays in flight meanwhile.
        s.tv.AnswerAfter(milliseconds(150));
        PickLater(s.host, TvOff);
        ASSERT_TRUE(s.host.RunUntil([&] { return s.tv.Received().size() == 1; }));
        c.act(s.host);
        ASSERT_TRUE(s.host.RunUntil([&] { return c.done(s.host); }));
        EXPECT_TRUE(s.app->Busy()) << "done while TV Off still waited for its reply";
        s.host.RunUntilIdle();
        EXPECT_FALSE(s.app->Busy());
        EXPECT_EQ(s.tv.Received(), std::vector<std::string>{"POWR0   "});
        EXPECT_TRUE(s.tv.WaitForOpenConnections(0, milliseconds(2000)));
    }
}

TEST(OneAtATime, ExitDuringACommandEndsAtOnceAndWhatWaitedIsNeverSent) {
    TvSession s;
    // A TV that takes its time over each reply: the command stays in flight meanwhile.
    s.tv.AnswerAfter(milliseconds(150));
    PickLater(s.host, TvOff);
    ASSERT_TRUE(s.host.RunUntil([&] { return s.tv.Received().size() == 1; }));
    PickLater(s.host, Mute);
    PickLater(s.host, Exit);
    s.host.RunUntilIdle();
    EXPECT_EQ(s.ExitStatus(), 0);
    EXPECT_EQ(s.host.StartsOf(TimerId::Exchange).size(), 1U) << "it ended inside the first reply window";
    EXPECT_EQ(s.ReadSettings(), SettingsText("127.0.0.1", std::to_string(s.tv.Port()), "TV")) << "saved as ever";
    EXPECT_TRUE(s.tv.WaitForOpenConnections(0, milliseconds(2000))) << "the link was closed";
    EXPECT_EQ(s.tv.Received(), std::vector<std::string>{"POWR0   "});
}

TEST(OneAtATime, AModeChangeChosenWhileTheChannelBoxIsOpenWaitsForIt) {
    TvSession s;
    s.host.inputAnswers = {"1234"};
    // The second menu is asked for and its choice made while the box of the first is open.
    PickLater(s.host, ChannelNumber);
    PickLater(s.host, ChangeChannelMode);
    s.host.RunUntilIdle();
    EXPECT_EQ(s.host.inputBoxes.size(), 1U);
    EXPECT_EQ(s.Notices(), std::vector<std::string>{kInvalidChannel})
        << "the number counts in the mode it was typed in";
    EXPECT_EQ(s.tv.Received(), std::vector<std::string>{"IDTV    "});
}

TEST(OneAtATime, TheReopenedMenuOpensAtOnceWhileTheNextCommandRuns) {
    TvSession s;
    // A TV that takes its time over each reply: the command stays in flight meanwhile.
    s.tv.AnswerAfter(milliseconds(150));
    // A left press and Channel Up; a second left press during its reply window and TV Off, which waits.
    s.host.menuChoices = {ChannelUp};
    s.host.Post(MenuRequested{MouseButton::Left, {640, 1050}});
    ASSERT_TRUE(s.host.RunUntil([&] { return s.tv.Received().size() == 1; }));
    s.host.menuChoices = {TvOff, Mute};
    s.host.Post(MenuRequested{MouseButton::Left, {640, 1050}});
    s.host.RunUntilIdle();
    ASSERT_EQ(s.host.menus.size(), 3U);
    EXPECT_EQ(s.host.menus[2].returnTo, (Point{640, 1050}));
    EXPECT_TRUE(s.host.menus[2].busy) << "re-opened while TV Off was in flight";
    EXPECT_EQ(s.tv.Received(), (std::vector<std::string>{"CHUP    ", "POWR0   ", "MUTE0   "}));
}

TEST(OneAtATime, TwoThousandQuickPicksLeaveTheStackAsDeepAsTheFirst) {
    TvSession s;
    s.host.replyReady = ScriptedHost::ReplyReady{.tvPort = s.tv.Port()};
    s.host.recording = false;
    const MenuEntryId cycle[] = {ChannelUp, ChannelDown, Mute};
    const std::string frames[] = {"CHUP    ", "CHDW    ", "MUTE0   "};
    constexpr int kPicks = 2000;
    std::size_t early = 0;
    int busyMenus = 0;
    for (int i = 0; i < kPicks; ++i) {
        if (i == 100 || i == kPicks - 100) s.host.ResetDeepestStack();
        if (i == 200) early = s.host.DeepestStack();
        // The menu request and its choice while the command before is in flight; then one turn of the loop,
        // in which that command (a single exchange) ends and the one just chosen starts.
        if (s.app->Busy()) ++busyMenus;
        PickLater(s.host, cycle[i % 3]);
        s.host.RunOnce(1.0);
        s.host.RunOnce(1.0);
        if (i > 0) s.host.RunOnce(1.0);
    }
    s.host.RunUntilIdle();
    const std::size_t late = s.host.DeepestStack();
    std::cout << "deepest stack inside a request: " << early << " bytes at picks 100-199, " << late
              << " bytes at picks 1900-1999\n";
    EXPECT_GT(early, 0U);
    EXPECT_LE(late, early + 512) << "the stack grew with the picks";
    EXPECT_GT(busyMenus, kPicks * 9 / 10) << "the picks came while a command was in flight";
    const std::vector<std::string> received = s.tv.Received();
    ASSERT_EQ(received.size(), std::size_t{kPicks});
    int outOfOrder = 0;
    for (int i = 0; i < kPicks; ++i) outOfOrder += received[i] != frames[i % 3] ? 1 : 0;
    EXPECT_EQ(outOfOrder, 0) << "every pick reached the TV, in the order chosen";
    EXPECT_TRUE(s.Notices().empty());
}

}  // namespace
}  // namespace kelvarin::testing
