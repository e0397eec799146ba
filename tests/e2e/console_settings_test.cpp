// The real program and whatever a user, or someone else, left in the settings file's place: special
// files, a huge file, planted links, a read-only file, an address with a NUL. Each run is bounded
// in time and memory.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "core/app/settings_model.h"
#include "tests/support/background_process.h"
#include "tests/support/session.h"
#include "tools/tvsim/simulated_tv.h"

namespace kelvarin::testing {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

const std::string kConnectError = "Kelvarin :: Error: Error connecting to TV.\n";
const std::string kNotSaved =
    "Kelvarin Error: The settings could not be saved to Kelvarin.ini. The file was left as it was.\n";
// What the program writes when it could read no settings: empty address and port, and DTV as the
// channel mode.
const std::string kEmptySettings = "[General]\r\nTVAddress=\r\nTVPort=\r\n\r\n[State]\r\nChannelMode=DTV\r\n";
const std::string kVictim = "somebody else's file\n";
// What a run may take beyond a run with a plain settings file: far below what an unbounded read of
// /dev/zero or a copy of a 50 MB file takes.
constexpr long kMemoryMarginKiB = 32L * 1024;
// The hard cap given to WaitWatched, unlike the margin above, which is checked only after the run
// has ended.
constexpr long kMemoryLimitKiB = 512L * 1024;

// The program copied into a folder of its own (portable use), run once with a watch on it.
struct Installed {
    // Declared before program and file, whose initializers call folder.File; members are
    // initialized in declaration order.
    TempFolder folder;
    TempFolder side;  // stderr and link targets live here, out of the settings folder
    std::string program = folder.File("kelvarin");
    std::string file = folder.File(kSettingsFileName);

    Installed() {
        fs::copy_file(KELVARIN_PROGRAM, program);
        side.Write("victim", kVictim);
    }
    // Runs the copy from "/", so the settings file beside it cannot be found through the working
    // directory. Stderr goes to the side folder, which keeps the listings of the settings folder
    // free of test output.
    Ending Run(const std::vector<std::string>& arguments) const {
        BackgroundOptions options;
        options.workingDirectory = "/";
        options.unsetEnvironment = {"DISPLAY", "WAYLAND_DISPLAY"};
        options.stderrFile = side.File("stderr");
        return WaitWatched(StartProgram(program, arguments, options), {milliseconds(10000), kMemoryLimitKiB});
    }
    [[nodiscard]] std::string Err() const { return side.Read("stderr"); }
};

// Each case puts something in the settings file's place in a fresh installation, sends one command
// and checks the exit status, the messages, the commands the TV got and the file left behind. The
// simulated TV is shared by all cases.
TEST(ConsoleSettings, WhatStandsInTheFilesPlace) {
    tvsim::SimulatedTv tv;
    const std::string settings = SettingsText("127.0.0.1", std::to_string(tv.Port()), "TV");
    struct Case {
        const char* name;
        // Called after the program is copied and before it runs.
        std::function<void(const Installed&)> place;
        int status;
        std::string err;
        std::size_t received;  // commands the TV got
        std::string after;     // the settings file afterwards, a regular file
    };
    const Case cases[] = {
        {"a FIFO: read as no file, then replaced", [](const Installed& p) { mkfifo(p.file.c_str(), 0644); }, 1,
         kConnectError, 0, kEmptySettings},
        {"a link to /dev/zero: read as no file, then replaced",
         [](const Installed& p) { fs::create_symlink("/dev/zero", p.file); }, 1, kConnectError, 0, kEmptySettings},
        {"a 50 MB file: its start is read, the rest cut off",
         [&](const Installed& p) { p.folder.Write(kSettingsFileName, settings + std::string(50 << 20, 'x')); }, 0, "",
         1, settings},
        {"a link planted at the temporary name of earlier versions: not followed",
         [&](const Installed& p) {
             // The settings themselves are good here, so the command succeeds; a write that
             // followed the planted link would change the victim's text, which is compared after
             // every case.
             p.folder.Write(kSettingsFileName, settings);
             fs::create_symlink(p.side.File("victim"), p.folder.File("Kelvarin.ini.new"));
         },
         0, "", 1, settings},
        {"a NUL behind the address: no connection",
         [&](const Installed& p) {
             // The length is given because a plain C string would end at the NUL: 9 characters of
             // address, the NUL and 4 of "evil" make 14.
             p.folder.Write(kSettingsFileName,
                            SettingsText(std::string("127.0.0.1\0evil", 14), std::to_string(tv.Port()), "TV"));
         },
         1, kConnectError, 0, SettingsText(std::string("127.0.0.1\0evil", 14), std::to_string(tv.Port()), "TV")},
    };
    // An ordinary run gives the memory baseline, so the limit adapts to what the program itself
    // needs on this machine.
    Installed plain;
    plain.folder.Write(kSettingsFileName, settings);
    const long baselineKiB = plain.Run({"/CMD=POWR0"}).peakResidentKiB;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops what earlier runs sent, the baseline's POWR0 included; otherwise the count below
        // would be too high.
        tv.ClearReceived();
        Installed p;
        c.place(p);
        const Ending ending = p.Run({"/CMD=POWR0"});
        EXPECT_FALSE(ending.killed) << "it hung or grew to " << ending.peakResidentKiB << " KiB";
        // A killed run never reached its own exit, so the checks below would only add misleading
        // failures.
        if (ending.killed) continue;
        // The margin is 32768 KiB, while the large file's filler alone is 50 << 20 bytes, or 51200
        // KiB, so holding all of it in memory fails here.
        EXPECT_LT(ending.peakResidentKiB, baselineKiB + kMemoryMarginKiB) << "a plain run takes " << baselineKiB;
        EXPECT_EQ(ending.exitStatus, c.status);
        EXPECT_EQ(p.Err(), c.err);
        // Gives the TV time to record the command. The result can be ignored because the next line
        // compares the exact count, which also catches a command too many.
        tv.WaitForCommands(c.received, milliseconds(2000));
        EXPECT_EQ(tv.Received().size(), c.received);
        struct stat info {};
        // lstat looks at the entry itself, so a symlink still standing here fails the regular-file
        // check even if it leads to a regular file.
        ASSERT_EQ(lstat(p.file.c_str(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        EXPECT_EQ(p.folder.Read(kSettingsFileName), c.after);
        EXPECT_EQ(p.side.Read("victim"), kVictim);
    }
}

// Compares inode numbers as well as content: in the first case the bytes are the same either way,
// so only the inode tells an untouched file from one replaced by an identical copy.
TEST(ConsoleSettings, AOneShotWritesTheFileOnlyWhenItsBytesWouldChange) {
    tvsim::SimulatedTv tv;
    const std::string settings = SettingsText("127.0.0.1", std::to_string(tv.Port()), "TV");
    std::string lineFeeds = settings;
    // After an erase the next character has moved to the same index, so the search goes on from
    // there without skipping any.
    for (std::size_t at = lineFeeds.find('\r'); at != std::string::npos; at = lineFeeds.find('\r', at)) {
        lineFeeds.erase(at, 1);
    }
    struct Case {
        const char* name;
        std::string before;
        bool sameFile;  // the very file (its inode) is still there
    };
    const Case cases[] = {
        {"the six lines as the exit writes them: left alone", settings, true},
        {"line feeds alone: rewritten", lineFeeds, false},
        {"a seventh line: rewritten", settings + "kept?\r\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Installed p;
        p.folder.Write(kSettingsFileName, c.before);
        // Must be taken between placing the file and running the program, since it is the
        // reference for the inode comparison.
        struct stat before {};
        ASSERT_EQ(lstat(p.file.c_str(), &before), 0);
        const Ending ending = p.Run({"/CMD=POWR0"});
        EXPECT_EQ(ending.exitStatus, 0);
        EXPECT_EQ(p.Err(), "");
        struct stat after {};
        ASSERT_EQ(lstat(p.file.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino == before.st_ino, c.sameFile);
        EXPECT_EQ(p.folder.Read(kSettingsFileName), settings);
        // Nothing but the settings file and the program may remain, so a temporary file left by
        // the rewrite fails here.
        EXPECT_EQ(p.folder.Entries(), (std::vector<std::string>{kSettingsFileName, "kelvarin"}));
    }
}

TEST(ConsoleSettings, AReadOnlyFileIsLeftAsItWasAndTheUserIsTold) {
    tvsim::SimulatedTv tv;
    Installed p;
    // The extra line makes the file differ from what the program would write. Without it there
    // would be nothing to save, and the read-only mode would not be put to the test.
    const std::string settings = SettingsText("127.0.0.1", std::to_string(tv.Port()), "TV") + "kept\r\n";
    p.folder.Write(kSettingsFileName, settings);
    chmod(p.file.c_str(), 0444);
    const Ending ending = p.Run({"/CMD=POWR0"});
    EXPECT_EQ(ending.exitStatus, 1);
    EXPECT_EQ(p.Err(), kNotSaved);
    // The command still reaches the TV; exit status 1 reports the failed save, not a failed
    // command.
    EXPECT_TRUE(tv.WaitForCommands(1, milliseconds(2000)));
    EXPECT_EQ(p.folder.Read(kSettingsFileName), settings);
    struct stat info {};
    lstat(p.file.c_str(), &info);
    // The mask removes the file type bits from st_mode and leaves the permissions, which must
    // still be those set before the run.
    EXPECT_EQ(info.st_mode & 07777, 0444U);
    EXPECT_EQ(p.folder.Entries(), (std::vector<std::string>{kSettingsFileName, "kelvarin"}));
}

}  // namespace
}  // namespace kelvarin::testing
