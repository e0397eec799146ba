// The write that the TV's login file and the Secret Service's marker share: whole or not at all, the
// owner's alone, never through a link, and nothing left behind when it fails.
#include "platform/posix/owner_only_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace kelvarin::posix {
namespace {

using testing::TempFolder;

mode_t ModeOf(const std::string& path) {
    struct stat facts {};
    return lstat(path.c_str(), &facts) == 0 ? facts.st_mode : 0;
}

TEST(OwnerOnlyFile, ReplacesTheFileWholeWhateverStandsAtTheTemporaryName) {
    struct Case {
        const char* name;
        std::function<void(const TempFolder&)> before;
    };
    const Case cases[] = {
        {"nothing there", [](const TempFolder&) {}},
        {"an old file", [](const TempFolder& f) { f.Write("file", "old and longer than the new content"); }},
        {"what a cut write left", [](const TempFolder& f) { f.Write("file.new", "half of it"); }},
        {"a link planted there",
         [](const TempFolder& f) {
             f.Write("target", "untouched");
             ASSERT_EQ(symlink(f.File("target").c_str(), f.File("file.new").c_str()), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder f;
        c.before(f);
        const mode_t saved = umask(0);  // a careless umask must not widen the file
        const bool replaced = ReplaceOwnerOnlyFile(f.File("file"), "new\n");
        umask(saved);
        ASSERT_TRUE(replaced) << std::strerror(errno);
        EXPECT_EQ(f.Read("file"), "new\n");
        EXPECT_EQ(ModeOf(f.File("file")), S_IFREG | 0600);
        EXPECT_FALSE(f.Exists("file.new"));
        if (f.Exists("target")) {
            EXPECT_EQ(f.Read("target"), "untouched");
        }
    }
}

TEST(OwnerOnlyFile, AFailureSaysWhyAndLeavesNothingNew) {
    TempFolder f;
    errno = 0;
    EXPECT_FALSE(ReplaceOwnerOnlyFile(f.File("missing/file"), "x"));
    EXPECT_EQ(errno, ENOENT) << "the folder is not made here";
    // The rename cannot put a file where a folder is: the temporary file goes again.
    std::filesystem::create_directory(f.File("file"));
    errno = 0;
    EXPECT_FALSE(ReplaceOwnerOnlyFile(f.File("file"), "x"));
    EXPECT_EQ(errno, EISDIR);
    EXPECT_EQ(f.Entries(), std::vector<std::string>{"file"});
}

}  // namespace
}  // namespace kelvarin::posix
