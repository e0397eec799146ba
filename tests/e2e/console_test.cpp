// The real program without a display: one command from the command line, reports on stderr.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "platform/console/console_host.h"
#include "tests/support/child_process.h"
#include "tests/support/session.h"
#include "tools/tvsim/simulated_tv.h"

namespace kelvarin::testing {
namespace {

using std::chrono::milliseconds;

// The program copied into a folder of its own, as a user would unpack it (portable use); below that in
// `subfolder` when given.
struct InstalledProgram {
    // The order matters: programFolder is built from folder, and program from programFolder, so
    // moving one of them up would use a member before it is initialised.
    TempFolder folder;
    std::string programFolder;
    std::string program;

    explicit InstalledProgram(const std::string& subfolder = "")
        : programFolder(subfolder.empty() ? folder.Path() : folder.File(subfolder)),
          program(programFolder + "/kelvarin") {
        // Without a subfolder this names the existing temporary folder, which create_directories
        // accepts without an error.
        std::filesystem::create_directories(programFolder);
        std::filesystem::copy_file(KELVARIN_PROGRAM, program);
    }

    ChildResult Run(const std::vector<std::string>& arguments, const std::string& display = "") const {
        ChildOptions options;
        options.workingDirectory = "/";  // the program finds its folder itself
        options.unsetEnvironment = {"DISPLAY", "WAYLAND_DISPLAY"};
        // No login of the user's own may take part.
        options.setEnvironment = {{"XDG_CONFIG_HOME", folder.File("config")}};
        // An empty display leaves both variables unset. Otherwise X11 and Wayland are both named,
        // so the program has two desktops to try and neither may answer.
        if (!display.empty()) {
            options.setEnvironment.insert(options.setEnvironment.end(),
                                          {{"DISPLAY", display}, {"WAYLAND_DISPLAY", "wayland-987"}});
        }
        return RunChild(program, arguments, options);
    }
};

TEST(ConsoleProgram, SendsTheCommandRewritesTheSettingsAndEnds) {
    tvsim::SimulatedTv tv;
    InstalledProgram p;
    const std::string settings = SettingsText("127.0.0.1", std::to_string(tv.Port()), "TV");
    p.folder.Write("Kelvarin.ini", settings);
    const ChildResult r = p.Run({"/CMD=POWR0"});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.err, "");
    // The program may end before the TV's side has taken in the command, so the test waits for it
    // before reading what arrived.
    ASSERT_TRUE(tv.WaitForCommands(1, milliseconds(2000)));
    // On the wire a command is eight characters and a CR: the five of POWR0 are filled up with
    // three spaces.
    EXPECT_EQ(tv.RawFrames(), std::vector<std::string>{"POWR0   \r"});
    // The file is written again by the run, so equal bytes show that loading and saving lose
    // nothing, line ends included.
    EXPECT_EQ(p.folder.Read("Kelvarin.ini"), settings);
}

TEST(ConsoleProgram, Cases) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        // Text other than "tv" goes into the settings as it stands. The name tv.invalid can be
        // relied on not to resolve, as the .invalid domain is reserved for that.
        std::string address;  // "tv": the simulated TV's
        std::string port;     // "tv", "closed" or a text
        std::vector<std::string> received;
        std::string err;
        // In this table 1 means that the command failed and 2 that a desktop was needed but there
        // was none; 2 wins when both happen.
        int status;
        const char* rewritten;  // the settings file afterwards; null: unchanged
    };
    const std::string noDesktop = std::string(kNoDesktopMessage) + "\n";
    const std::string unsupported = "Kelvarin :: Warning: This command seems to be unsupported by your TV.\n";
    // Arguments after /CMD= are joined with spaces and cut to eight characters. "VOLM" and "010"
    // give "VOLM 010", which fits exactly; "POWR0" and "/TRAY" give "POWR0 /TRAY", of which "POWR0
    // /T" is sent. In that last case the tray switch still counts as well, so the warning is
    // followed by the message about the missing desktop.
    const Case cases[] = {
        {"lower-case switch and command", {"/cmd=mute0"}, "tv", "tv", {"MUTE0   "}, "", 0, nullptr},
        {"words joined into one command, which this TV rejects",
         {"/CMD=VOLM", "010"},
         "tv",
         "tv",
         {"VOLM 010"},
         unsupported,
         1,
         nullptr},
        {"refused connection",
         {"/CMD=POWR0"},
         "tv",
         "closed",
         {},
         "Kelvarin :: Error: Error connecting to TV.\n",
         1,
         nullptr},
        {"no port in the file: rewritten as loaded",
         {"/CMD=POWR0"},
         "tv",
         "",
         {},
         "Kelvarin :: Error: Error connecting to TV.\n",
         1,
         "[General]\r\nTVAddress=127.0.0.1\r\nTVPort=\r\n\r\n[State]\r\nChannelMode=TV\r\n"},
        {"unresolvable address ends without saving",
         {"/CMD=POWR0"},
         "tv.invalid",
         "tv",
         {},
         "Kelvarin :: Error: Your TV doesn't seem to be reachable under the given IP. Make sure the IP is correct "
         "and the TV is powered on.\n",
         1,
         nullptr},
        {"no command and no desktop", {}, "tv", "tv", {}, noDesktop, 2, nullptr},
        {"tray alone and no desktop", {"/TRAY"}, "tv", "tv", {}, noDesktop, 2, nullptr},
        {"tray behind the command becomes part of it",
         {"/CMD=POWR0", "/TRAY"},
         "tv",
         "tv",
         {"POWR0 /T"},
         unsupported + noDesktop,
         2,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a TV and a program folder of its own, so no command or settings file
        // carries over to the next.
        tvsim::SimulatedTv tv;
        InstalledProgram p;
        const std::string address = c.address == "tv" ? "127.0.0.1" : c.address;
        // An empty port matches neither word and falls through to the last branch, which leaves
        // TVPort without a value in the file.
        const std::string port = c.port == "tv"       ? std::to_string(tv.Port())
                                 : c.port == "closed" ? std::to_string(tvsim::ClosedPort())
                                                      : c.port;
        const std::string settings = SettingsText(address, port, "TV");
        p.folder.Write("Kelvarin.ini", settings);
        const ChildResult r = p.Run(c.arguments);
        EXPECT_EQ(r.exitStatus, c.status);
        EXPECT_EQ(r.err, c.err);
        // The result is not checked here because the comparison that follows fails anyway and
        // shows the commands that did arrive.
        tv.WaitForCommands(c.received.size(), milliseconds(2000));
        EXPECT_EQ(tv.Received(), c.received);
        EXPECT_EQ(p.folder.Read("Kelvarin.ini"), c.rewritten ? std::string(c.rewritten) : settings);
    }
}

TEST(ConsoleProgram, ADisplayThatDoesNotAnswerCountsAsNone) {
    // Left over from another session: nothing listens there, so the command goes out through the console.
    tvsim::SimulatedTv tv;
    InstalledProgram p;
    p.folder.Write("Kelvarin.ini", SettingsText("127.0.0.1", std::to_string(tv.Port()), "TV"));
    const ChildResult r = p.Run({"/CMD=MUTE0"}, ":987");
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.err, "");
    ASSERT_TRUE(tv.WaitForCommands(1, milliseconds(2000)));
    EXPECT_EQ(tv.Received(), std::vector<std::string>{"MUTE0   "});
    // With no command there is nothing the console could do instead, so the dead display ends in
    // the same message as no display at all.
    EXPECT_EQ(p.Run({}, ":987").err, std::string(kNoDesktopMessage) + "\n");
    // No box can be shown there: the failure is reported on stderr.
    p.folder.Write("Kelvarin.ini", SettingsText("127.0.0.1", std::to_string(tvsim::ClosedPort()), "TV"));
    const ChildResult failed = p.Run({"/CMD=POWR0"}, ":987");
    EXPECT_EQ(failed.exitStatus, 1);
    EXPECT_EQ(failed.err, "Kelvarin :: Error: Error connecting to TV.\n");
}

TEST(ConsoleProgram, ErrReplyIsReportedAndFails) {
    tvsim::SimulatedTv tv;
    // The command is given as the TV receives it, padded to eight characters, and before the
    // program runs so that the answer is ready in time.
    tv.AnswerErrTo("TEXT1   ");
    InstalledProgram p;
    p.folder.Write("Kelvarin.ini", SettingsText("127.0.0.1", std::to_string(tv.Port()), "TV"));
    const ChildResult r = p.Run({"/CMD=TEXT1"});
    EXPECT_EQ(r.err, "Kelvarin :: Warning: This command seems to be unsupported by your TV.\n");
    EXPECT_EQ(r.exitStatus, 1);
}

TEST(ConsoleProgram, WithoutASettingsFileTheCommandFailsAndTheFileIsWritten) {
    // No Kelvarin.ini is placed beside the program, so the run starts from the defaults.
    InstalledProgram p;
    const ChildResult r = p.Run({"/CMD=POWR0"});
    EXPECT_EQ(r.err, "Kelvarin :: Error: Error connecting to TV.\n") << "an empty address is no address";
    EXPECT_EQ(r.exitStatus, 1);
    // The file is saved although the command failed. It holds empty address and port values and
    // the default channel mode, DTV, where the other tests write TV.
    EXPECT_EQ(p.folder.Read("Kelvarin.ini"),
              "[General]\r\nTVAddress=\r\nTVPort=\r\n\r\n[State]\r\nChannelMode=DTV\r\n");
}

// On POSIX only '/' separates folders: a backslash at the end of a folder's name is part of the name.
TEST(ConsoleProgram, AFolderNameEndingInABackslashHoldsTheSettingsAndTheEntryNamesIt) {
    tvsim::SimulatedTv tv;
    // The C++ literal holds one backslash, so the folder is named "ends in" plus a single
    // backslash, and the slash added after it must still act as the separator.
    InstalledProgram p("ends in\\");
    const std::string settings = SettingsText("127.0.0.1", std::to_string(tv.Port()), "TV");
    p.folder.Write("ends in\\/Kelvarin.ini", settings);
    const ChildResult r = p.Run({"/CMD=POWR0"});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.err, "");
    ASSERT_TRUE(tv.WaitForCommands(1, milliseconds(2000)));
    EXPECT_EQ(tv.Received(), std::vector<std::string>{"POWR0   "});
    EXPECT_EQ(p.folder.Read("ends in\\/Kelvarin.ini"), settings);
    // This has to come before the autostart run, which creates the config folder in the same place
    // and would add a second entry to the list.
    EXPECT_EQ(p.folder.Entries(), std::vector<std::string>{"ends in\\"}) << "no stray file beside the folder";

    const ChildResult on = p.Run({"/AUTOSTART=ON"});
    EXPECT_EQ(on.exitStatus, 0);
    EXPECT_EQ(on.err, "");
    // Counted out, the name's one backslash becomes two by quoting and four by escaping; the
    // literal below needs eight to spell those four.
    const std::string entry = p.folder.File("config/autostart/kelvarin.desktop");
    // The quoting rule's backslash and the file's string escape double the name's backslash twice.
    EXPECT_NE(p.folder.Read("config/autostart/kelvarin.desktop")
                  .find("\nExec=\"" + p.folder.Path() + "/ends in\\\\\\\\/kelvarin\"\n"),
              std::string::npos)
        << p.folder.Read("config/autostart/kelvarin.desktop");
    const ChildResult valid = RunChild(DESKTOP_FILE_VALIDATE, {entry});
    EXPECT_EQ(valid.exitStatus, 0) << valid.out << valid.err;
}

// "kelvarin /POWERON" without a window: POWR1, the wake-up packet to a TV that refuses (its hardware address and
// the packet's port from Kelvarin-remote.ini beside Kelvarin.ini), exit 0 once it is on; the advice and exit 1
// when it never answers.
TEST(ConsoleProgram, PowerOnWakesTheTvOrSaysWhatToSetOnIt) {
    // A TV that refuses POWR1 in standby does not record it, as the empty list of the last case
    // shows. The single POWR1 in the packet case therefore arrived after the packet had woken the
    // TV.
    struct Case {
        const char* name;
        int powerOnSetting;
        bool wakesOnLan;
        int status;
        std::string err;
        std::vector<std::string> received;
    };
    const Case cases[] = {
        {"standby that takes POWR1", 2, false, 0, "", {"POWR1   "}},
        {"standby that wakes on the packet", 0, true, 0, "", {"POWR1   "}},
        {"standby that never answers",
         0,
         false,
         1,
         "Kelvarin :: Error: Your TV did not answer. To turn it on over the network, turn it on once with its remote "
         "and use \"Allow turning on over the network\" in Kelvarin.\n",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tvsim::Options options;
        options.standby = true;
        options.powerOnSetting = c.powerOnSetting;
        // Only the packet case gives the TV a wake-up listener; the others leave the option unset.
        if (c.wakesOnLan) options.wakeOnLan = tvsim::WakeOnLanSetting{};
        tvsim::SimulatedTv tv(options);
        InstalledProgram p;
        p.folder.Write("Kelvarin.ini", SettingsText("127.0.0.1", std::to_string(tv.Port()), "TV"));
        // Without a listener the packet is aimed at a closed port, so the run still has a complete
        // wake-up section to work with but nothing can react to it.
        const uint16_t wakePort = c.wakesOnLan ? tv.WakeOnLanPort() : tvsim::ClosedPort();
        p.folder.Write("Kelvarin-remote.ini",
                       "[Wake-up]\r\nTVAddress=127.0.0.1\r\nTVMac=02:4B:56:00:00:01\r\nWakePort=" +
                           std::to_string(wakePort) + "\r\nWakeBroadcast=127.0.0.1\r\n");
        const ChildResult r = p.Run({"/POWERON"});
        EXPECT_EQ(r.exitStatus, c.status);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(tv.Received(), c.received);
        // The TV starts in standby, so its power state must agree with the exit status: on after
        // 0, still off after 1.
        EXPECT_EQ(tv.State().power, c.status == 0);
        EXPECT_EQ(tv.MagicPacketsReceived(), c.wakesOnLan ? 1 : 0);
    }
}

}  // namespace
}  // namespace kelvarin::testing
