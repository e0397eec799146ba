// The file that keeps the TV's login on a machine without a Secret Service: what lands on disk, and the
// files it refuses to use.
#include "platform/posix/login_file_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/posix/settings_folder.h"
#include "tests/support/temp_folder.h"

namespace kelvarin::posix {
namespace {

using testing::TempFolder;

// The mask drops the file type and keeps the permission, set-id and sticky bits. A path that
// cannot be read gives 0, which matches none of the modes expected here.
mode_t ModeOf(const std::string& path) {
    struct stat facts {};
    return stat(path.c_str(), &facts) == 0 ? facts.st_mode & 07777 : 0;
}

// The members depend on each other in this order: the path is built from the folder, and the store
// from the path. The config/kelvarin folder is not made here, so Save has to make it; a test that
// puts something at the path itself must create the folder first.
struct StoreFixture {
    TempFolder folder;
    std::string path = folder.Path() + "/config/kelvarin/tv-login";
    LoginFileStore store{path};
};

TEST(LoginFileStore, RoundTripOwnerOnlyOnDisk) {
    const TvLogin cases[] = {
        {"admin", "password"},
        {"", ""},                              // a TV without a name set takes a bare CR
        {"J\xF6rg", "p\xE4ss w\xF6rd\t\x01"},  // Latin-1 and odd bytes pass as they are
    };
    for (const TvLogin& login : cases) {
        SCOPED_TRACE(login.name);
        StoreFixture f;
        EXPECT_EQ(f.store.Load(), std::nullopt);
        EXPECT_EQ(f.store.Problem(), "") << "nothing stored is no problem";
        // The umask belongs to the whole process, so it is put back before the assertion, which
        // could otherwise leave the test with it still at 0. The result is kept in a variable for
        // that reason.
        const mode_t saved = umask(0);  // a careless umask must not widen the file
        const bool stored = f.store.Save(login);
        umask(saved);
        ASSERT_TRUE(stored) << f.store.Problem();
        EXPECT_EQ(ModeOf(f.path), 0600u);
        EXPECT_EQ(ModeOf(f.folder.Path() + "/config/kelvarin"), 0700u) << "a folder made for it is private";
        EXPECT_FALSE(std::filesystem::exists(f.path + ".new"));
        const std::optional<TvLogin> back = f.store.Load();
        ASSERT_TRUE(back.has_value()) << f.store.Problem();
        EXPECT_EQ(back->name, login.name);
        EXPECT_EQ(back->password, login.password);
        // A fresh store object has nothing in memory from the save, so the password must come from
        // the disk.
        EXPECT_EQ(LoginFileStore(f.path).Load()->password, login.password) << "another run reads it as well";
    }
}

TEST(LoginFileStore, TheFileHoldsTheNameThenThePassword) {
    StoreFixture f;
    ASSERT_TRUE(f.store.Save({"admin", "s3cret"}));
    EXPECT_EQ(f.folder.Read("config/kelvarin/tv-login"), "admin\ns3cret\n");
    // The second login is shorter on purpose, 8 bytes after 13: writing over the old file without
    // cutting it would leave the end of the first login behind.
    ASSERT_TRUE(f.store.Save({"other", "x"}));
    EXPECT_EQ(f.folder.Read("config/kelvarin/tv-login"), "other\nx\n") << "a second save replaces the first";
}

TEST(LoginFileStore, RefusesFilesOthersMayReach) {
    // Between them the modes set read, write and execute for the group and for others, mostly one
    // bit at a time, so a check for reading alone would not pass.
    for (const mode_t mode : {0640, 0604, 0660, 0620, 0602, 0610, 0601, 0644}) {
        // The trace prints the mode in decimal: 0640 shows as 416.
        SCOPED_TRACE(mode);
        StoreFixture f;
        ASSERT_TRUE(f.store.Save({"admin", "s3cret"}));
        ASSERT_EQ(chmod(f.path.c_str(), mode), 0);
        EXPECT_EQ(f.store.Load(), std::nullopt);
        EXPECT_NE(f.store.Problem().find(f.path), std::string::npos) << f.store.Problem();
        EXPECT_NE(f.store.Problem().find("chmod 600 " + f.path), std::string::npos) << f.store.Problem();
        EXPECT_EQ(f.store.Problem().find("s3cret"), std::string::npos);
        // Only loading refuses the file; a save must still work over it and bring the mode back to
        // 0600, and the next good load clears the problem.
        ASSERT_TRUE(f.store.Save({"admin", "s3cret"})) << "storing again mends it";
        EXPECT_EQ(ModeOf(f.path), 0600u);
        EXPECT_TRUE(f.store.Load().has_value());
        EXPECT_EQ(f.store.Problem(), "");
    }
}

TEST(LoginFileStore, RefusesWhatIsNotItsOwnPlainFile) {
    struct Case {
        const char* name;
        // The lambdas capture nothing, so they convert to a plain function pointer. They return
        // void because the ASSERT macros need that; a failed one leaves only the lambda, and the
        // test goes on.
        void (*make)(const std::string& path, const std::string& elsewhere);
        const char* why;
    };
    // Each case must be told apart by its reason, not just refused. Opening a FIFO for reading in
    // the usual way blocks until a writer comes, so a load that did so would hang here.
    const Case cases[] = {
        {"a symbolic link to a private file",
         [](const std::string& path, const std::string& elsewhere) {
             ASSERT_EQ(symlink(elsewhere.c_str(), path.c_str()), 0);
         },
         "symbolic link"},
        {"a dangling symbolic link",
         [](const std::string& path, const std::string&) {
             // Following this link would find no file, which looks the same as nothing stored; the
             // load must report the link instead.
             ASSERT_EQ(symlink("/nonexistent/kelvarin-target", path.c_str()), 0);
         },
         "symbolic link"},
        {"a folder", [](const std::string& path, const std::string&) { ASSERT_EQ(mkdir(path.c_str(), 0700), 0); },
         "not a plain file"},
        {"a FIFO", [](const std::string& path, const std::string&) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
         "not a plain file"},
        {"a file of another form",
         [](const std::string& path, const std::string&) {
             // The saved file is "a\nb\n"; cut to 2 bytes it is "a\n", a name with no password
             // line.
             LoginFileStore(path).Save({"a", "b"});
             truncate(path.c_str(), 2);
         },
         "not in the form"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreFixture f;
        std::filesystem::create_directories(f.folder.Path() + "/config/kelvarin");
        const std::string elsewhere = f.folder.File("elsewhere");
        // The link's target is a valid login file made by the store itself, so the link is the
        // only reason left to refuse it.
        LoginFileStore(elsewhere).Save({"admin", "s3cret"});
        c.make(f.path, elsewhere);
        EXPECT_EQ(f.store.Load(), std::nullopt);
        EXPECT_NE(f.store.Problem().find(c.why), std::string::npos) << f.store.Problem();
    }
}

TEST(LoginFileStore, RefusesAFileOfAnotherUser) {
    StoreFixture f;
    ASSERT_TRUE(f.store.Save({"admin", "s3cret"}));
    // Root gives the file to another user, while anyone else tries to give it to root and is
    // normally turned down, which skips the test. The group argument of -1 leaves the group as it
    // is. Since root could read the file anyway, the refusal must come from the check of the
    // owner.
    if (chown(f.path.c_str(), geteuid() == 0 ? 65534 : 0, static_cast<gid_t>(-1)) != 0) {
        // Without the right to give files away, another user's file is made by that user only.
        GTEST_SKIP() << "chown needs root";
    }
    EXPECT_EQ(f.store.Load(), std::nullopt);
    EXPECT_NE(f.store.Problem().find("belongs to another user"), std::string::npos) << f.store.Problem();
}

TEST(LoginFileStore, ASaveNeverFollowsALinkNorWritesThroughIt) {
    StoreFixture f;
    std::filesystem::create_directories(f.folder.Path() + "/config/kelvarin");
    const std::string target = f.folder.File("target");
    f.folder.Write("target", "untouched");
    // Links are planted at both names a save touches, the temporary one and the final one. Writing
    // through either would change the target's "untouched".
    ASSERT_EQ(symlink(target.c_str(), (f.path + ".new").c_str()), 0);
    ASSERT_EQ(symlink(target.c_str(), f.path.c_str()), 0);
    ASSERT_TRUE(f.store.Save({"admin", "s3cret"})) << f.store.Problem();
    EXPECT_EQ(f.folder.Read("target"), "untouched");
    EXPECT_FALSE(std::filesystem::is_symlink(f.path)) << "the link itself was replaced";
    EXPECT_EQ(f.store.Load()->password, "s3cret");
}

TEST(LoginFileStore, RefusesLineBreaks) {
    StoreFixture f;
    // The explicit length of 3 keeps the zero byte and the y after it; without it the string would
    // end at "x". Save reports a zero byte with its line break message, while Load has a message
    // of its own for it.
    for (const TvLogin& login : {TvLogin{"a\nb", "x"}, TvLogin{"a", "x\ry"}, TvLogin{"a", std::string("x\0y", 3)}}) {
        EXPECT_FALSE(f.store.Save(login));
        EXPECT_NE(f.store.Problem().find("line break"), std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists(f.path));
}

// A file written by hand or by another program: CR LF line ends are read as LF; a CR, LF or zero byte left
// inside a name or password would reach the TV as a line of its own, so such a login is not used.
TEST(LoginFileStore, ReadsCrLfLineEndsAndRefusesAnyOtherLineBreak) {
    const std::string lineBreak =
        "The stored TV login holds a line break; store it again with kelvarin /LOGIN or the settings window's "
        "\"TV login...\" button.";
    const std::string zeroByte =
        "The stored TV login holds a zero byte; store it again with kelvarin /LOGIN or the settings window's "
        "\"TV login...\" button.";
    struct Case {
        const char* name;
        std::string content;
        std::optional<TvLogin> login;
        std::string problem;
    };
    // One CR directly before the LF belongs to the line end. In "bob\r\r\n" the first CR therefore
    // stays in the name, and the login is refused.
    const Case cases[] = {
        {"CR LF line ends", "bob\r\nKv-9pass\r\n", TvLogin{"bob", "Kv-9pass"}, ""},
        {"one line CR LF, one LF", "bob\nKv-9pass\r\n", TvLogin{"bob", "Kv-9pass"}, ""},
        {"empty lines ended by CR LF", "\r\n\r\n", TvLogin{"", ""}, ""},
        {"a CR inside the password", "bob\nsec\rPOWR1   \n", std::nullopt, lineBreak},
        {"a CR inside the name", "bob\rPOWR1   \nsec\n", std::nullopt, lineBreak},
        {"two CRs before the LF", "bob\r\r\nsec\n", std::nullopt, lineBreak},
        {"a zero byte in the password", std::string("bob\nse\0c\n", 9), std::nullopt, zeroByte},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreFixture f;
        std::filesystem::create_directories(f.folder.Path() + "/config/kelvarin");
        f.folder.Write("config/kelvarin/tv-login", c.content);
        // The file was not written by the store, so its mode depends on the umask; one open to
        // others would be refused for that before its content mattered.
        ASSERT_EQ(chmod(f.path.c_str(), 0600), 0);
        const std::optional<TvLogin> loaded = f.store.Load();
        EXPECT_EQ(f.store.Problem(), c.problem);
        // Stops the test on a mismatch, since the lines below read c.login whenever something was
        // loaded.
        ASSERT_EQ(loaded.has_value(), c.login.has_value());
        if (!loaded) continue;
        EXPECT_EQ(loaded->name, c.login->name);
        EXPECT_EQ(loaded->password, c.login->password);
    }
}

TEST(LoginFileStore, ForgetRemovesTheFileAndWhatACutSaveLeft) {
    StoreFixture f;
    EXPECT_TRUE(f.store.Forget()) << "nothing to forget is no failure";
    ASSERT_TRUE(f.store.Save({"admin", "s3cret"}));
    // Stands for a save that was cut short. The leftover holds a login too, so forgetting has to
    // remove it along with the file.
    f.folder.Write("config/kelvarin/tv-login.new", "admin\nold\n");
    EXPECT_TRUE(f.store.Forget());
    EXPECT_FALSE(std::filesystem::exists(f.path));
    EXPECT_FALSE(std::filesystem::exists(f.path + ".new"));
    EXPECT_EQ(f.store.Load(), std::nullopt);
    EXPECT_EQ(f.store.Problem(), "");
}

TEST(LoginFileStore, ASaveThatCannotWriteSaysWhy) {
    StoreFixture f;
    // A plain file named config keeps config/kelvarin from being made. Unlike a folder without
    // write permission, this also stops root.
    f.folder.Write("config", "a file where the folder should be");
    EXPECT_FALSE(f.store.Save({"admin", "s3cret"}));
    EXPECT_NE(f.store.Problem().find(f.path), std::string::npos) << f.store.Problem();
}

TEST(LoginFilePath, FollowsTheUsersConfigFolder) {
    EXPECT_EQ(UserConfigFolder("/x/cfg", "/home/u"), "/x/cfg/kelvarin");
    EXPECT_EQ(UserConfigFolder("relative", "/home/u"), "/home/u/.config/kelvarin");
    EXPECT_EQ(UserConfigFolder("", "/home/u"), "/home/u/.config/kelvarin");
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    // The value is copied because setenv may invalidate the pointer from getenv; afterwards the
    // pointer is only compared with null, to tell an unset variable from an empty one.
    const std::string before = saved != nullptr ? saved : "";
    setenv("XDG_CONFIG_HOME", "/x/cfg", 1);
    // EXPECT and not ASSERT, so that a failure still reaches the lines that restore the variable
    // for the tests that follow.
    EXPECT_EQ(LoginFilePath(), "/x/cfg/kelvarin/tv-login");
    if (saved != nullptr) {
        setenv("XDG_CONFIG_HOME", before.c_str(), 1);
    } else {
        unsetenv("XDG_CONFIG_HOME");
    }
}

}  // namespace
}  // namespace kelvarin::posix
