// The XDG autostart entry: where it goes, how the program's path is written into Exec so that it comes
// back whole, and that Debian's validator accepts what is written.
#include "platform/posix/autostart_entry.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"

namespace kelvarin::posix {
namespace {

using kelvarin::testing::RunChild;
using kelvarin::testing::TempFolder;

TEST(AutostartEntry, PathFollowsXdgConfigHome) {
    EXPECT_EQ(AutostartEntryPath("/x/conf", "/home/u"), "/x/conf/autostart/kelvarin.desktop");
    EXPECT_EQ(AutostartEntryPath("", "/home/u"), "/home/u/.config/autostart/kelvarin.desktop");
    EXPECT_EQ(AutostartEntryPath("rel/conf", "/home/u"), "/home/u/.config/autostart/kelvarin.desktop")
        << "a relative base directory is ignored";
}

TEST(AutostartEntry, ExecQuotesAndEscapesThePath) {
    struct Case {
        const char* path;
        const char* exec;
    };
    // As the file holds them: the quoting rule's backslashes, then the string escapes doubling each.
    const Case cases[] = {
        {"/usr/bin/kelvarin", R"("/usr/bin/kelvarin")"},
        {"/opt/my programs/kelvarin", R"("/opt/my programs/kelvarin")"},
        {"/a\"b/kelvarin", R"("/a\\"b/kelvarin")"},
        {"/a$HOME`x`/kelvarin", R"("/a\\$HOME\\`x\\`/kelvarin")"},
        {"/back\\slash/kelvarin", R"("/back\\\\slash/kelvarin")"},
        {"/100%/kelvarin", R"("/100%%/kelvarin")"},
        {"/it's;&|<>~*?#()/kelvarin", R"("/it's;&|<>~*?#()/kelvarin")"},
        {"/caf\xc3\xa9/kelvarin", "\"/caf\xc3\xa9/kelvarin\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ExecArgument(c.path).value_or("none"), c.exec);
    }
    for (const char* path : {"/a\nb/kelvarin", "/a\tb/kelvarin", "/a\rb", "/a\x7f"}) {
        EXPECT_FALSE(ExecArgument(path).has_value()) << "a control character cannot be written";
    }
    // The file is UTF-8: other bytes cannot be written into Exec.
    const char* const notUtf8[] = {
        "/caf\xe9/kelvarin",           // Latin-1
        "/caf\xc3",                    // cut short
        "/\xc0\xaf/kelvarin",          // an overlong '/'
        "/\xe0\x80\xaf/kelvarin",      // an overlong '/' in three bytes
        "/\xed\xa0\x80/kelvarin",      // a UTF-16 surrogate
        "/\xf4\x90\x80\x80/kelvarin",  // beyond U+10FFFF
        "/\xbf/kelvarin",              // a continuation byte alone
    };
    for (const char* path : notUtf8) {
        EXPECT_FALSE(ExecArgument(path).has_value()) << path;
    }
    for (const char* path : {"/\xe2\x82\xac/kelvarin", "/\xf0\x9f\x93\xba/kelvarin", "/\xef\xbf\xbd"}) {
        EXPECT_TRUE(ExecArgument(path).has_value()) << path;
    }
}

TEST(AutostartEntry, WrittenEntriesPassDesktopFileValidate) {
    for (const char* program : {"/usr/bin/kelvarin", "/opt/my \"odd\" $programs/back\\slash 100%/kelvarin",
                                "/home/j\xc3\xb6rg/caf\xc3\xa9 \xe2\x82\xac/kelvarin"}) {
        SCOPED_TRACE(program);
        TempFolder home;
        const std::string path = AutostartEntryPath(home.Path() + "/config", home.Path());
        ASSERT_TRUE(WriteAutostartEntry(path, program)) << "the folder is made where it is missing";
        EXPECT_TRUE(AutostartEntryPresent(path));
        EXPECT_FALSE(std::filesystem::exists(path + ".new"));
        const auto r = RunChild(DESKTOP_FILE_VALIDATE, {path});
        EXPECT_EQ(r.exitStatus, 0) << r.out << r.err;
        EXPECT_EQ(r.out + r.err, "") << "no hint or warning either";
        ASSERT_TRUE(RemoveAutostartEntry(path));
        EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_TRUE(RemoveAutostartEntry(path)) << "an entry that is not there is removed";
    }
}

TEST(AutostartEntry, HiddenEntryCountsAsAbsentAndFailuresAreReported) {
    TempFolder home;
    const std::string path = home.File("autostart/kelvarin.desktop");
    EXPECT_FALSE(AutostartEntryPresent(path));
    std::filesystem::create_directories(home.File("autostart"));
    home.Write("autostart/kelvarin.desktop", "[Desktop Entry]\nType=Application\nName=Kelvarin\nHidden=true\n");
    EXPECT_FALSE(AutostartEntryPresent(path)) << "Hidden=true: the user's session treats it as deleted";
    // Where the folder should be, a file: nothing can be written below it.
    TempFolder blocked;
    blocked.Write("autostart", "");
    EXPECT_FALSE(WriteAutostartEntry(blocked.File("autostart/kelvarin.desktop"), "/usr/bin/kelvarin"));
    EXPECT_FALSE(WriteAutostartEntry(path, "/a\nb/kelvarin"));
}

}  // namespace
}  // namespace kelvarin::posix
