// The remote window opens from the tray menu with the table's buttons, closes to the tray (Escape, or its close
// button), and is put back where it was, on top when asked, from Kelvarin-remote.ini beside Kelvarin.ini.
#include "core/remote/remote_window.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/settings/remote_file.h"
#include "tests/remote/remote_session.h"

namespace kelvarin::testing {
namespace {

// The main screen, and one to its left.
const std::vector<ScreenRect> kTwoScreens{{0, 0, 1920, 1080}, {-1280, 0, 0, 1024}};

TEST(RemoteWindow, OpensFromTheMenuWithTheTablesButtons) {
    RemoteSession s;
    s.Open();
    // ASSERT rather than EXPECT: the next line takes a reference to element 0, which must exist.
    ASSERT_EQ(s.host.remoteShows.size(), 1U);
    const RemoteWindowView& view = s.host.remoteShows[0];
    EXPECT_EQ(view.title, "Kelvarin Remote");
    EXPECT_EQ(view.onTopCaption, "Keep on top");
    EXPECT_FALSE(view.onTop);
    EXPECT_FALSE(view.place) << "nothing remembered: the desktop places it";
    // Measured against the table itself, so a button added there needs no change here; a view with
    // no buttons would end the test before the caption is read.
    ASSERT_EQ(view.buttons.size(), RemoteButtonTable().size());
    EXPECT_EQ(view.buttons[0].caption, "Power on");
    EXPECT_TRUE(s.app->RemoteWindowShown());
    EXPECT_TRUE(s.app->TrayIconShown());
}

// Each case plays two runs of the program: the first closes the window and leaves its file, the
// second starts with only that file's text and must show the window at the same place.
TEST(RemoteWindow, ClosesToTheTrayAndComesBackWhereItWas) {
    struct Case {
        const char* name;
        std::function<void(App&)> close;
    };
    const Case cases[] = {
        {"Escape", [](App& app) { app.RemoteKeyPressed({RemoteKey::Escape}); }},
        {"its close button", [](App& app) { app.RemoteWindowClosed(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lives outside the inner block, so the first session is destroyed before the second one
        // starts and the text is all that passes between them.
        std::string kept;
        {
            RemoteSession s;
            s.host.workAreas = kTwoScreens;
            s.Open();
            s.host.remotePlace = Point{-300, 120};  // the user moved it, onto a screen left of the main one
            // Run gives -1 while the program goes on; the exit test below gets 0 from the same
            // call.
            EXPECT_EQ(s.Run(c.close), -1) << "the program stays";
            EXPECT_EQ(s.host.remoteCloses, 1);
            EXPECT_FALSE(s.app->RemoteWindowShown());
            EXPECT_TRUE(s.app->TrayIconShown());
            kept = s.folder.Read(kRemoteFileName);
            // Searched for as one piece, so the order of the keys and the CRLF line ends count,
            // while other sections may follow.
            EXPECT_NE(kept.find("[Remote window]\r\nLeft=-300\r\nTop=120\r\nOnTop=0\r\n"), std::string::npos) << kept;
        }
        Session next;
        next.host.workAreas = kTwoScreens;
        next.folder.Write(kRemoteFileName, kept);
        // Nothing listens on this port: the place has to come back without any TV answering.
        next.StartInTray("127.0.0.1", tvsim::ClosedPort());
        next.Run(MenuEntryChosen{MenuEntryId::VisualRemote, MenuSource::TrayDrawn});
        ASSERT_FALSE(next.host.remoteShows.empty());
        EXPECT_EQ(next.host.remoteShows.back().place, (Point{-300, 120}));
    }
}

TEST(RemoteWindow, APlaceOnAScreenThatIsGoneComesBackOntoTheWorkArea) {
    struct Case {
        const char* name;
        double layoutScale;
        std::vector<ScreenRect> screens;
        Point expected;
    };
    // The window's layout with room for a frame: 318 by 563 pixels at 96 dots per inch.
    const Case cases[] = {
        {"the screen to the left is gone", 1.0, {{0, 0, 1920, 1040}}, {0, 120}},
        {"at twice the pixels, higher than the screen: its top on it", 2.0, {{0, 0, 1920, 1040}}, {0, 0}},
        {"both are there", 1.0, kTwoScreens, {-300, 120}},
    };
    // With the left screen gone, Left=-300 moves to 0 and Top=120 stays, since 120 + 563 = 683
    // fits in 1040. At scale 2 the layout is 1126 high; aligning its bottom would put the top at
    // 1040 - 1126 = -86, so the top edge wins with 0. With both screens, -300 + 318 = 18 reaches
    // slightly onto the main one, and the place is still left alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        s.host.workAreas = c.screens;
        s.host.layoutScale = c.layoutScale;
        s.folder.Write(kRemoteFileName, "[Remote window]\r\nLeft=-300\r\nTop=120\r\nOnTop=0\r\n");
        s.StartInTray("127.0.0.1", tvsim::ClosedPort());
        s.Run(MenuEntryChosen{MenuEntryId::VisualRemote, MenuSource::TrayDrawn});
        ASSERT_FALSE(s.host.remoteShows.empty());
        EXPECT_EQ(s.host.remoteShows.back().place, c.expected);
    }

    // Below and to the right of the one screen there is: the window's layout is kept inside it.
    Session s;
    // Left=3000 and Top=2000 lie beyond both edges, so the far corner is brought in: 1024 - 318 =
    // 706 and 742 - 563 = 179.
    s.host.workAreas = {{0, 0, 1024, 742}};
    s.folder.Write(kRemoteFileName, "[Remote window]\r\nLeft=3000\r\nTop=2000\r\nOnTop=0\r\n");
    s.StartInTray("127.0.0.1", tvsim::ClosedPort());
    s.Run(MenuEntryChosen{MenuEntryId::VisualRemote, MenuSource::TrayDrawn});
    ASSERT_FALSE(s.host.remoteShows.empty());
    EXPECT_EQ(s.host.remoteShows.back().place, (Point{1024 - 318, 742 - 563}));
}

TEST(RemoteWindow, StaysOnTopWhenAskedAndRemembersIt) {
    RemoteSession s;
    s.Open();
    s.Run([](App& app) { app.RemoteOnTopClicked(true); });
    // The whole list is compared, so the click must reach the host exactly once.
    EXPECT_EQ(s.host.remoteOnTop, std::vector<bool>{true});
    // Read while the window is still open: the choice is written at the click, not only on
    // closing.
    EXPECT_NE(s.folder.Read(kRemoteFileName).find("OnTop=1\r\n"), std::string::npos);
    s.Key(RemoteKey::Escape);
    s.Open();
    EXPECT_TRUE(s.host.remoteShows.back().onTop);
    // The test never moves the window, so this is the host's initial position. It is still a place
    // that was given, unlike the empty one of a first opening.
    EXPECT_EQ(s.host.remoteShows.back().place, (Point{})) << "put back where it was closed";
}

TEST(RemoteWindow, OpenedAgainItComesForwardWhereItIs) {
    RemoteSession s;
    s.Open();
    s.host.remotePlace = Point{500, 400};
    s.Open();
    ASSERT_EQ(s.host.remoteShows.size(), 2U);
    // An empty place leaves the window where the user has it, here at 500, 400; the second show
    // only brings it forward.
    EXPECT_FALSE(s.host.remoteShows[1].place) << "not moved back to where it opened";
    EXPECT_EQ(s.host.remoteCloses, 0);
}

TEST(RemoteWindow, NothingIsWrittenWithoutSaveSettings) {
    RemoteSession s;
    // Switched off before the window opens, so neither the on-top click nor the closing has a
    // moment in which it may write.
    s.Run([](App& app) { app.SaveSettingsClicked(false); });
    s.Open();
    s.Run([](App& app) { app.RemoteOnTopClicked(true); });
    s.host.remotePlace = Point{10, 20};
    s.Key(RemoteKey::Escape);
    EXPECT_FALSE(s.folder.Exists(kRemoteFileName));
    s.Open();
    EXPECT_TRUE(s.host.remoteShows.back().onTop) << "remembered for the session all the same";
    EXPECT_EQ(s.host.remoteShows.back().place, (Point{10, 20}));
}

TEST(RemoteWindow, TheExitKeepsThePlaceOfAnOpenWindow) {
    RemoteSession s;
    s.Open();
    s.host.remotePlace = Point{640, 300};
    // The window is not closed first, so its place has to be fetched from the host during the exit
    // itself.
    EXPECT_EQ(s.Run([](App& app) { app.ExitClicked(); }), 0);
    EXPECT_NE(s.folder.Read(kRemoteFileName).find("Left=640\r\nTop=300\r\n"), std::string::npos);
}

TEST(RemoteFile, ReadsWhatItWritesAndKeepsDefaultsForTheRest) {
    RemoteFileContent content;
    content.place = Point{-1920, 1080};
    content.onTop = true;
    content.tvAddress = "192.168.1.20";
    content.tvMac = MacAddress{0x34, 0xF6, 0x2D, 0xAB, 0xCD, 0xEF};
    content.wakePort = 4009;
    content.wakeBroadcast = "192.168.1.255";
    // Every field set above differs from its default, so one lost in writing or reading would make
    // the two contents unequal.
    EXPECT_EQ(ParseRemoteFile(FormatRemoteFile(content)), content);
    // Without a place, an address or a hardware address, their lines are left out, whereas the
    // wake-up port and broadcast address are written with their defaults.
    EXPECT_EQ(FormatRemoteFile(RemoteFileContent{}),
              "[Remote window]\r\nOnTop=0\r\n\r\n[Wake-up]\r\nWakePort=9\r\nWakeBroadcast=255.255.255.255\r\n");

    struct Case {
        const char* name;
        std::string text;
        RemoteFileContent expected;
    };
    RemoteFileContent leftOnly;
    RemoteFileContent lfLines;
    // Top comes first in that text, so the keys are matched by name: x is 5 and y is 6.
    lfLines.place = Point{5, 6};
    RemoteFileContent macWithoutAddress;
    const Case cases[] = {
        {"empty", "", {}},
        {"only one coordinate", "Left=5\r\n", leftOnly},
        {"LF lines, no sections", "Top=6\nLeft=5\n", lfLines},
        {"a coordinate beyond 16 bits", "Left=70000\r\nTop=1\r\n", {}},
        {"a port out of range", "WakePort=65536\r\n", {}},
        {"a hardware address without its TV", "TVMac=02:4B:56:00:00:01\r\n", macWithoutAddress},
    };
    // A value that cannot be used falls back to its default instead of failing the parse.
    // Left=70000 takes the valid Top=1 with it, because a place needs both coordinates, and 65536,
    // one above the highest port, leaves the default port.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseRemoteFile(c.text), c.expected);
    }
}

TEST(MacAddress, ParsedFromTheTablesFormsAndTheMagicPacket) {
    EXPECT_EQ(ParseMacAddress("34:f6:2d:0a:0B:0c"), (MacAddress{0x34, 0xF6, 0x2D, 0x0A, 0x0B, 0x0C}));
    EXPECT_EQ(ParseMacAddress("34-F6-2D-0A-0B-0C"), (MacAddress{0x34, 0xF6, 0x2D, 0x0A, 0x0B, 0x0C}));
    // The separators must all be the same and stand only between pairs, and there must be six
    // pairs of hex digits.
    for (const char* bad : {"", "00:00:00:00:00:00", "34:F6:2D:0A:0B", "34:F6-2D:0A:0B:0C", "34F62D0A0B0C",
                            "34:F6:2D:0A:0B:0G", "34:F6:2D:0A:0B:0C:"}) {
        EXPECT_FALSE(ParseMacAddress(bad)) << bad;
    }
    EXPECT_EQ(FormatMacAddress({0x02, 0x4B, 0x56, 0x00, 0x00, 0x01}), "02:4B:56:00:00:01");
    const std::string packet = MagicPacket({1, 2, 3, 4, 5, 6});
    // Six leading bytes and sixteen copies of the six-byte address: 6 + 16 * 6 = 102. Checked
    // first because substr throws when its start lies past the end.
    ASSERT_EQ(packet.size(), 102U);
    EXPECT_EQ(packet.substr(0, 6), std::string(6, '\xFF'));
    // The last copy, i = 15, starts at 6 + 90 = 96 and ends exactly at 102.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(packet.substr(6 + 6 * i, 6), "\x01\x02\x03\x04\x05\x06");
}

}  // namespace
}  // namespace kelvarin::testing
