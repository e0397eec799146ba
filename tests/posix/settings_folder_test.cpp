// Where the settings go when the program's folder is not theirs: the user's folder, made on the way.
#include "platform/posix/settings_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

#include "tests/support/temp_folder.h"

namespace kelvarin::testing {
namespace {

bool IsFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Masking with 07777 drops the file type bits, so a folder made with 0755 compares equal to plain
// 0755. A path that cannot be read gives 0.
mode_t ModeOf(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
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
    // Cleared first, so an ENOTDIR left by an earlier call cannot pass the check below.
    errno = 0;
    EXPECT_FALSE(posix::CreateFolders(base.Path() + "/config/kelvarin"));
    EXPECT_EQ(errno, ENOTDIR) << "the reason is there for the message";
    errno = 0;
    // Here the file is the last part of the path itself, where a bare mkdir would report EEXIST;
    // the caller is to get ENOTDIR in both cases.
    EXPECT_FALSE(posix::CreateFolders(base.Path() + "/config"));
    EXPECT_EQ(errno, ENOTDIR);
    EXPECT_EQ(base.Read("config"), "a file, not a folder");
}

TEST(CreateFolders, TheFoldersItMakesTakeTheModeAndTheOnesThereKeepTheirs) {
    TempFolder base;
    ASSERT_EQ(mkdir((base.Path() + "/shared").c_str(), 0755), 0);
    // With no umask, the modes checked below come from the argument alone. The umask belongs to
    // the whole process, so it is put back before ASSERT_TRUE, which leaves the test on failure.
    const mode_t saved = umask(0);
    const bool made = posix::CreateFolders(base.Path() + "/shared/private/deeper", S_IRWXU);
    umask(saved);
    ASSERT_TRUE(made);
    EXPECT_EQ(ModeOf(base.Path() + "/shared"), 0755U);
    EXPECT_EQ(ModeOf(base.Path() + "/shared/private"), 0700U);
    EXPECT_EQ(ModeOf(base.Path() + "/shared/private/deeper"), 0700U);
}

TEST(ExecutableFolder, IsTheFolderOfThisProgram) {
    const std::string folder = posix::ExecutableFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(folder.back(), '/');
    struct stat self {};
    struct stat found {};
    // stat follows the link to the running binary, so equal inode numbers tie the folder to this
    // program. The binary must be named posix_tests for the lookup to succeed.
    ASSERT_EQ(stat("/proc/self/exe", &self), 0);
    ASSERT_EQ(stat((folder + "/posix_tests").c_str(), &found), 0);
    EXPECT_EQ(self.st_ino, found.st_ino);
}

}  // namespace
}  // namespace kelvarin::testing
