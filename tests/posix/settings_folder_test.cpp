// Where the settings go when the program's folder is not theirs: the user's folder, made on the way.
#include "platform/posix/settings_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/temp_folder.h"

namespace kelvarin::testing {
namespace {

bool IsFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

TEST(CreateFolders, MakesEveryMissingFolderAndKeepsWhatIsThere) {
    TempFolder base;
    base.Write("kept.txt", "kept");
    EXPECT_TRUE(posix::CreateFolders(base.Path() + "/config/kelvarin"));
    EXPECT_TRUE(IsFolder(base.Path() + "/config/kelvarin"));
    EXPECT_TRUE(posix::CreateFolders(base.Path() + "/config/kelvarin")) << "already there";
    EXPECT_TRUE(posix::CreateFolders(base.Path() + "/config//deeper/")) << "doubled and trailing slashes";
    EXPECT_TRUE(IsFolder(base.Path() + "/config/deeper"));
    EXPECT_EQ(base.Read("kept.txt"), "kept");
}

TEST(CreateFolders, AFileInTheWayIsNoFolder) {
    TempFolder base;
    base.Write("config", "a file, not a folder");
    EXPECT_FALSE(posix::CreateFolders(base.Path() + "/config/kelvarin"));
    EXPECT_FALSE(posix::CreateFolders(base.Path() + "/config"));
    EXPECT_EQ(base.Read("config"), "a file, not a folder");
}

TEST(ExecutableFolder, IsTheFolderOfThisProgram) {
    const std::string folder = posix::ExecutableFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(folder.back(), '/');
    struct stat self {};
    struct stat found {};
    ASSERT_EQ(stat("/proc/self/exe", &self), 0);
    ASSERT_EQ(stat((folder + "/posix_tests").c_str(), &found), 0);
    EXPECT_EQ(self.st_ino, found.st_ino);
}

}  // namespace
}  // namespace kelvarin::testing
