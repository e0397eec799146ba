// The options in Kelvarin-remote.ini: read as written, what is missing or not understood keeps its default, and a
// file of someone who never chose one stays as it was.
#include <gtest/gtest.h>

#include <string>

#include "core/follow/follow_pc_lines.h"
#include "core/settings/remote_file.h"
#include "tests/follow/follow_session.h"

namespace kelvarin::testing {
namespace {

// Checks the options' way through FormatRemoteFile and ParseRemoteFile, in both directions and at
// the limits of each value. The set built here differs from the defaults in most fields and uses
// the upper limits, 1440 minutes and input 8, so a field dropped on the way cannot pass unnoticed.
// The two lock options stay off, and the round trip covers them with a second set.
FollowPcOptions Chosen() {
    FollowPcOptions options;
    options.offAtSleep = true;
    options.offAtShutdown = true;
    options.offWhenIdle = true;
    options.idleMinutes = 1440;
    options.onAtWake = true;
    options.pcInput = 8;
    options.onlyWhenShowingPc = true;
    options.whenTvCannotTell = WhenTvCannotTell::TurnOffAnyway;
    return options;
}

TEST(FollowOptionsFile, WhatIsWrittenIsReadBack) {
    FollowPcOptions onlyLock;
    onlyLock.offAtLock = true;
    onlyLock.onAtUnlock = true;
    // The lower limit of the minutes, kept even though offWhenIdle is off: a number is written
    // whether or not its option is on.
    onlyLock.idleMinutes = 1;
    for (const FollowPcOptions& options : {Chosen(), onlyLock}) {
        RemoteFileContent content;
        // A negative coordinate and the other sections are filled in as well, so that the options
        // are shown not to disturb them.
        content.place = Point{-20, 300};
        content.tvAddress = "192.168.1.20";
        content.tvMac = MacAddress{0x34, 0xF6, 0x2D, 1, 2, 3};
        content.follow = options;
        const std::string text = FormatRemoteFile(content);
        EXPECT_EQ(ParseRemoteFile(text), content) << text;
    }
}

TEST(FollowOptionsFile, TheLinesAsWritten) {
    RemoteFileContent content;
    content.follow = Chosen();
    const std::string text = FormatRemoteFile(content);
    // Once something is chosen the whole section is written, with the options that are off as 0.
    // The search includes the blank line before the heading.
    EXPECT_NE(text.find("\r\n\r\n[Following the PC]\r\nFollowOffAtSleep=1\r\nFollowOffAtShutdown=1\r\n"
                        "FollowOffAtLock=0\r\nFollowOffWhenIdle=1\r\nFollowOnAtWake=1\r\nFollowOnAtUnlock=0\r\n"
                        "FollowOnlyWhenShowingPc=1\r\nFollowIdleMinutes=1440\r\nFollowPcInput=8\r\n"
                        "FollowWhenTvCannotTell=off\r\n"),
              std::string::npos)
        << text;
}

TEST(FollowOptionsFile, AnOlderFileIsReadAndWrittenAsBefore) {
    const std::string older =
        "[Remote window]\r\nLeft=10\r\nTop=20\r\nOnTop=1\r\n\r\n[Wake-up]\r\nTVAddress=192.168.1.20\r\n"
        "TVMac=34:F6:2D:01:02:03\r\nWakePort=9\r\nWakeBroadcast=255.255.255.255\r\n";
    const RemoteFileContent content = ParseRemoteFile(older);
    EXPECT_EQ(content.follow, FollowPcOptions{});
    // Compared byte for byte: options at their defaults add no section at all.
    EXPECT_EQ(FormatRemoteFile(content), older);
}

TEST(FollowOptionsFile, WhatIsNotUnderstoodKeepsItsDefault) {
    struct Case {
        const char* line;
        FollowPcOptions expected;
    };
    FollowPcOptions fiveMinutes;
    fiveMinutes.idleMinutes = 5;
    FollowPcOptions input4;
    input4.pcInput = 4;
    FollowPcOptions sleepOff;
    sleepOff.offAtSleep = true;
    // Minutes run from 1 to 1440 and inputs end at 8. A number outside is dropped and not clamped:
    // 1441 gives the default, not 1440. Spaces around a value are ignored, but the case of a key
    // counts.
    const Case cases[] = {
        {"FollowIdleMinutes=5", fiveMinutes},
        {"FollowIdleMinutes=0", {}},
        {"FollowIdleMinutes=1441", {}},
        {"FollowIdleMinutes=ten", {}},
        {"FollowPcInput= 4 ", input4},
        {"FollowPcInput=9", {}},
        {"FollowPcInput=-1", {}},
        {"FollowOffAtSleep=1", sleepOff},
        {"FollowOffAtSleep=yes", {}},
        {"FollowOffAtSleep=", {}},
        {"FollowWhenTvCannotTell=maybe", {}},
        {"followoffatsleep=1", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Each line stands alone under the heading, so every field but the one it names must come
        // out at its default.
        EXPECT_EQ(ParseRemoteFile(std::string("[Following the PC]\r\n") + c.line + "\r\n").follow, c.expected);
    }
    // A value not understood leaves the one before it as it was.
    EXPECT_EQ(ParseRemoteFile("FollowPcInput=4\r\nFollowPcInput=x\r\n").follow, input4);
}

}  // namespace
}  // namespace kelvarin::testing
