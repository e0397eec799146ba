// "/AUTOSTART=ON" and "=OFF" on the real program without a display: the XDG autostart entry written and
// removed, failures on stderr with status 1, and Kelvarin.ini left alone.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/child_process.h"
#include "tests/support/session.h"

namespace kelvarin::testing {
namespace {

// A portable copy of the program (below `subfolder` when given) and a configuration folder of its own.
struct SignInSetUp {
    // The two folders must stand before the paths built from them, because members are initialised
    // in the order they are declared.
    TempFolder folder;
    TempFolder config;
    std::string program;
    std::string entry = config.File("autostart/kelvarin.desktop");

    explicit SignInSetUp(const std::string& subfolder = "")
        : program(folder.File(subfolder.empty() ? "kelvarin" : subfolder + "/kelvarin")) {
        // copy_file makes no folders, so the subfolder has to exist first.
        std::filesystem::create_directories(std::filesystem::path(program).parent_path());
        std::filesystem::copy_file(KELVARIN_PROGRAM, program);
    }

    [[nodiscard]] ChildResult Run(const std::string& argument) const {
        ChildOptions options;
        // Starting in / means that a path taken from the working directory instead of the
        // program's own place would make the tests fail. XDG_CONFIG_HOME keeps the entry out of
        // the configuration of whoever runs the tests.
        options.workingDirectory = "/";
        options.unsetEnvironment = {"DISPLAY", "WAYLAND_DISPLAY"};
        options.setEnvironment = {{"XDG_CONFIG_HOME", config.Path()}};
        return RunChild(program, {argument}, options);
    }
};

TEST(AutostartSwitch, OnWritesAValidEntryNamingThisCopyAndOffRemovesIt) {
    SignInSetUp s;
    // These bytes are compared again at the end, after four runs of the switch.
    const std::string settings = SettingsText("127.0.0.1", "10002", "TV");
    s.folder.Write("Kelvarin.ini", settings);

    const ChildResult on = s.Run("/autostart=on");
    EXPECT_EQ(on.exitStatus, 0);
    EXPECT_EQ(on.err, "");
    ASSERT_TRUE(std::filesystem::exists(s.entry));
    const std::string text = s.config.Read("autostart/kelvarin.desktop");
    // The newlines on both sides make this match a whole line, so an unquoted path or an added
    // argument would fail.
    EXPECT_NE(text.find("\nExec=\"" + s.program + "\"\n"), std::string::npos) << text;
    const ChildResult valid = RunChild(DESKTOP_FILE_VALIDATE, {s.entry});
    EXPECT_EQ(valid.exitStatus, 0) << valid.out << valid.err;

    EXPECT_EQ(s.Run("/AUTOSTART=ON").exitStatus, 0) << "on again: the entry is written anew";
    const ChildResult off = s.Run("/AUTOSTART=OFF");
    EXPECT_EQ(off.exitStatus, 0);
    EXPECT_EQ(off.err, "");
    EXPECT_FALSE(std::filesystem::exists(s.entry));
    // Removing an entry that is not there counts as success, so OFF can be repeated.
    EXPECT_EQ(s.Run("/AUTOSTART=OFF").exitStatus, 0) << "off when it is off already";
    EXPECT_EQ(s.folder.Read("Kelvarin.ini"), settings) << "the switch leaves the settings as they are";
}

TEST(AutostartSwitch, FailuresGoToStderrWithStatusOne) {
    struct Case {
        const char* argument;
        const char* message;
    };
    // The folder is blocked in both cases, yet the messages differ: ON fails at the folder, while
    // SOMETIMES is turned down for its value and gets the advice on usage.
    const Case cases[] = {
        {"/AUTOSTART=ON",
         "Kelvarin Error: Kelvarin could not change the entry that starts it when you sign in. The entry was left "
         "as it was.\n"},
        {"/AUTOSTART=SOMETIMES", "Kelvarin Error: Use /AUTOSTART=ON or /AUTOSTART=OFF.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        SignInSetUp s;
        s.config.Write("autostart", "");  // a file where the folder must go
        const ChildResult r = s.Run(c.argument);
        EXPECT_EQ(r.exitStatus, 1);
        EXPECT_EQ(r.err, c.message);
        EXPECT_FALSE(s.folder.Exists("Kelvarin.ini")) << "no settings file is made";
    }
}

// A desktop entry is UTF-8 throughout: a folder whose name is not gets no entry, and the user is told.
TEST(AutostartSwitch, OnlyAUtf8PathGetsAnEntry) {
    struct Case {
        const char* name;
        const char* folder;
        int status;
        std::string err;
    };
    // One name in two encodings: é is the two bytes C3 A9 in UTF-8 but the single byte E9 in
    // Latin-1, which is not valid UTF-8 here. The file system must accept such a name for the
    // second case to run at all.
    const Case cases[] = {
        {"UTF-8", "caf\xc3\xa9", 0, ""},
        {"Latin-1", "caf\xe9", 1,
         "Kelvarin Error: Kelvarin could not change the entry that starts it when you sign in. The entry was left "
         "as it was.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SignInSetUp s(c.folder);
        const ChildResult r = s.Run("/AUTOSTART=ON");
        EXPECT_EQ(r.exitStatus, c.status);
        EXPECT_EQ(r.err, c.err);
        if (c.status != 0) {
            // A refusal must not leave a partly written entry behind, and with no entry there is
            // nothing further to read or validate.
            EXPECT_FALSE(std::filesystem::exists(s.entry));
            continue;
        }
        EXPECT_NE(s.config.Read("autostart/kelvarin.desktop").find("\nExec=\"" + s.program + "\"\n"),
                  std::string::npos);
        const ChildResult valid = RunChild(DESKTOP_FILE_VALIDATE, {s.entry});
        EXPECT_EQ(valid.exitStatus, 0) << valid.out << valid.err;
        // The validator can print warnings and still exit with 0, so its silence is checked too.
        EXPECT_EQ(valid.out + valid.err, "");
    }
}

}  // namespace
}  // namespace kelvarin::testing
