// Replacing the settings file when the write cannot finish: the disk fills up, the write fails part
// way, the file or the folder is read-only. Each
// time the old file stays whole and no temporary file is left behind. CI runs as root, which
// ignores permissions, so the read-only case runs as an unprivileged user in a child process.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>

#include "core/settings/file_replace.h"
#include "tests/support/session.h"

namespace kelvarin::testing {
namespace {

namespace fs = std::filesystem;

const std::string kOld = SettingsText("10.0.0.1", "10002", "TV");
const std::string kNew = SettingsText("10.0.0.222", "65535", "DTV");
constexpr uid_t kNobody = 65534;

std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Runs the step in a child process, so that limits and identities set for it stay there; its result
// comes back as the exit status (-1: it died).
int InChild(const std::function<bool()>& step) {
    const pid_t pid = fork();
    if (pid == 0) _exit(step() ? 0 : 1);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Interruption {
    const char* name;
    // Makes the replacement fail, then tries it; gives the child's exit status (1: it said it failed).
    std::function<int(const TempFolder&)> replace;
    std::vector<std::string> left;  // the folder's entries afterwards
};

const Interruption kInterruptions[] = {
    {"write fails part way (file size limit)",
     [](const TempFolder& f) {
         return InChild([&] {
             std::signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG instead of ending the process
             const rlimit limit{20, 20};
             setrlimit(RLIMIT_FSIZE, &limit);
             return ReplaceFileAtomically(f.File(kSettingsFileName), kNew);
         });
     },
     {kSettingsFileName}},
    {"the file is read-only",
     [](const TempFolder& f) {
         fs::permissions(f.File(kSettingsFileName), fs::perms::owner_read | fs::perms::group_read);
         return InChild([&] { return ReplaceFileAtomically(f.File(kSettingsFileName), kNew); });
     },
     {kSettingsFileName}},
    {"read-only folder",
     [](const TempFolder& f) {
         if (geteuid() == 0 && chown(f.Path().c_str(), kNobody, kNobody) != 0) return -1;
         fs::permissions(f.Path(), fs::perms::owner_read | fs::perms::owner_exec);
         return InChild([&] {
             if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) return true;
             return ReplaceFileAtomically(f.File(kSettingsFileName), kNew);
         });
     },
     {kSettingsFileName}},
};

TEST(SettingsReplacement, InterruptedWriteLeavesTheOldFileWhole) {
    for (const Interruption& c : kInterruptions) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        folder.Write(kSettingsFileName, kOld);
        EXPECT_EQ(c.replace(folder), 1) << "the replacement reports its failure";
        EXPECT_EQ(folder.Read(kSettingsFileName), kOld);
        EXPECT_EQ(Names(folder.Path()), c.left);
    }
}

TEST(SettingsReplacement, UninterruptedWriteReplacesTheFile) {
    TempFolder folder;
    folder.Write(kSettingsFileName, kOld);
    EXPECT_TRUE(ReplaceFileAtomically(folder.File(kSettingsFileName), kNew));
    EXPECT_EQ(folder.Read(kSettingsFileName), kNew);
    EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{kSettingsFileName});
}

// A tmpfs of a few pages, mounted over a folder for one test.
class SmallDisk {
public:
    explicit SmallDisk(const std::string& where) : where_(where) {
        mounted_ = mount("tmpfs", where.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0700") == 0;
    }
    ~SmallDisk() {
        if (mounted_) umount2(where_.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    [[nodiscard]] bool Mounted() const { return mounted_; }
    // Writes a file until the disk is full.
    void Fill() const {
        std::ofstream filler(where_ + "/filler", std::ios::binary);
        const std::string page(4096, 'x');
        while (filler.write(page.data(), static_cast<std::streamsize>(page.size())) && filler.flush()) {
        }
    }

private:
    std::string where_;
    bool mounted_ = false;
};

TEST(SettingsReplacement, FullDiskAtExitKeepsTheOldFileAndSaysSo) {
    Session s;
    const std::string disk = s.folder.File("disk");
    fs::create_directory(disk);
    SmallDisk small(disk);
    if (!small.Mounted()) GTEST_SKIP() << "mounting a tmpfs is not permitted here (it needs root)";
    s.host.programFolder = disk;
    std::ofstream(disk + "/" + kSettingsFileName, std::ios::binary) << kOld;
    ASSERT_EQ(s.Start(), -1);
    small.Fill();
    s.Run([](App& app) { app.AddressEdited("10.0.0.99"); });
    EXPECT_EQ(s.Run([](App& app) { app.ExitClicked(); }), 1);
    ASSERT_EQ(s.host.messageBoxes.size(), 1U);
    EXPECT_EQ(s.host.messageBoxes[0].title, "Kelvarin Error");
    std::ifstream in(disk + "/" + kSettingsFileName, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), kOld);
    EXPECT_EQ(Names(disk), (std::vector<std::string>{kSettingsFileName, "filler"}));
}

}  // namespace
}  // namespace kelvarin::testing
