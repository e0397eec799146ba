// The settings file on disk: what the read takes from whatever stands in the file's place, and how
// the save replaces it: never through a link, keeping the file's mode and owner, refusing a
// read-only file, leaving nothing of its own behind.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>

#include "core/settings/file_replace.h"
#include "tests/support/background_process.h"
#include "tests/support/session.h"

namespace kelvarin::testing {
namespace {

namespace fs = std::filesystem;

// The two texts differ in address, port and mode, so a test that reads one of them back knows
// which save, if any, reached the file.
const std::string kOld = SettingsText("10.0.0.1", "10002", "TV");
const std::string kNew = SettingsText("10.0.0.222", "65535", "DTV");
const std::string kVictim = "somebody else's file\n";
// Serves as both user and group id below. It is given as a number, so no user has to be looked up
// by name.
constexpr uid_t kNobody = 65534;

// Uses lstat, not stat, so a link is described itself and not the file it points at; IsLink and
// the owner checks depend on that. The struct starts zeroed: for a path that does not exist the
// mode stays 0, which is neither a link nor a regular file.
struct stat Lstat(const std::string& path) {
    struct stat info {};
    lstat(path.c_str(), &info);
    return info;
}

// The mask drops the file type and keeps the permission bits with setuid, setgid and sticky, so
// the result compares directly with a literal such as 0644.
mode_t ModeOf(const std::string& path) { return Lstat(path).st_mode & 07777; }
bool IsLink(const std::string& path) { return S_ISLNK(Lstat(path).st_mode); }
bool IsRegular(const std::string& path) { return S_ISREG(Lstat(path).st_mode); }

// The folder of the settings file and a second one for whatever links point at.
struct Folders {
    // The order of the members matters: both folders must exist before file and victim take their
    // paths from them, and the constructor body writes the victim last. With two folders, each
    // one's entries can be compared on their own.
    TempFolder here;
    TempFolder elsewhere;
    std::string file = here.File(kSettingsFileName);
    std::string victim = elsewhere.File("victim");
    Folders() { elsewhere.Write("victim", kVictim); }
};

// Each case puts something in the file's place and compares the bytes read with the expected ones,
// where nullopt means the read gives nothing at all. An empty file is not the same as no file: it
// gives an empty string.
TEST(SettingsRead, TakesOnlyARegularFileAndAtMostTheLimit) {
    // The text is 4096 bytes over the limit, so substr(4096) is exactly as long as the limit.
    // Since each byte is the same, the length alone tells a right cut from a wrong one.
    const std::string big(kSettingsReadLimit + 4096, 'x');
    struct Case {
        const char* name;
        std::function<void(const Folders&)> place;  // puts something in the file's place
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"a regular file", [](const Folders& f) { f.here.Write(kSettingsFileName, kOld); }, kOld},
        {"an empty file", [](const Folders& f) { f.here.Write(kSettingsFileName, ""); }, ""},
        {"no file", [](const Folders&) {}, std::nullopt},
        {"a folder", [](const Folders& f) { fs::create_directory(f.file); }, std::nullopt},
        {"a FIFO that nobody writes to", [](const Folders& f) { mkfifo(f.file.c_str(), 0644); }, std::nullopt},
        {"a link to /dev/zero", [](const Folders& f) { fs::create_symlink("/dev/zero", f.file); }, std::nullopt},
        {"a link the user made to a regular file",
         [](const Folders& f) {
             // Together with the /dev/zero case this shows that the link's target decides: a link
             // to a regular file is read like the file itself, one to a device is not.
             f.elsewhere.Write("mine.ini", kOld);
             fs::create_symlink(f.elsewhere.File("mine.ini"), f.file);
         },
         kOld},
        {"exactly the limit", [&](const Folders& f) { f.here.Write(kSettingsFileName, big.substr(4096)); },
         big.substr(4096)},
        {"beyond the limit: the rest is cut off", [&](const Folders& f) { f.here.Write(kSettingsFileName, big); },
         big.substr(0, kSettingsReadLimit)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folders f;
        c.place(f);
        // In a child that may neither hang nor grow: a read that blocks or never ends is killed.
        const Ending ending = WaitWatched(StartFunction([&] {
                                              // The child can hand back only its exit status, so
                                              // the comparison is made in there and coded as a
                                              // number. Presence is compared first, so that the
                                              // contents are compared only when both sides have
                                              // some.
                                              const std::optional<std::string> got = ReadSettingsBytes(f.file);
                                              if (got.has_value() != c.expected.has_value()) return 1;
                                              return got && *got != *c.expected ? 2 : 0;
                                          }),
                                          {std::chrono::milliseconds(5000), 256L * 1024});
        // Checked apart from the exit status, so a read that hung on the FIFO or swallowed
        // /dev/zero is reported as that and not as wrong content.
        EXPECT_FALSE(ending.killed) << "the read blocked or grew to " << ending.peakResidentKiB << " KiB";
        EXPECT_EQ(ending.exitStatus, 0) << "1: presence differs, 2: content differs";
    }
}

// Restores the process's file mode creation mask at the end of a test.
class Umask {
public:
    // umask() returns the mask it replaces, so one call both sets the new one and saves the old.
    // The mask belongs to the whole process; left changed, it would alter the modes of files that
    // later tests create.
    explicit Umask(mode_t mask) : old_(umask(mask)) {}
    ~Umask() { umask(old_); }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

private:
    mode_t old_;
};

// The mask is fixed at 022 so that the results do not depend on the shell that starts the tests.
// It also makes the 0664 case telling: a file merely created under this mask could not have group
// write, so the save has to set the mode itself.
TEST(SettingsSave, KeepsTheModeBitsAndRefusesAReadOnlyFile) {
    const Umask mask(022);
    struct Case {
        std::optional<mode_t> mode;  // none: no file yet
        bool saved;
        mode_t after;
    };
    // The owner's write bit decides: 0200 is saved, while 0444, 0400 and 0555 are refused and keep
    // mode and text. With no file yet, 0666 less the mask 022 gives 0644.
    const Case cases[] =
        {
            {0644, true, 0644},         {0600, true, 0600},  {0640, true, 0640},  {0664, true, 0664},
            {0200, true, 0200},         {0444, false, 0444}, {0400, false, 0400}, {0555, false, 0555},
            {std::nullopt, true, 0644},  // a new file gets what the mask leaves of 0666
        };
    for (const Case& c : cases) {
        // The trace prints the mode in decimal, so a failure with 0644 is listed as 420.
        SCOPED_TRACE(c.mode ? std::to_string(*c.mode) : "no file");
        Folders f;
        if (c.mode) {
            f.here.Write(kSettingsFileName, kOld);
            chmod(f.file.c_str(), *c.mode);
        }
        EXPECT_EQ(ReplaceFileAtomically(f.file, kNew), c.saved);
        EXPECT_EQ(f.here.Read(kSettingsFileName), c.saved ? kNew : kOld);
        EXPECT_EQ(ModeOf(f.file), c.after);
        // A temporary file left behind, after a save or a refusal, would show up here as a second
        // entry.
        EXPECT_EQ(f.here.Entries(), std::vector<std::string>{kSettingsFileName});
    }
}

TEST(SettingsSave, KeepsTheOwnerWhereTheProcessMaySetIt) {
    if (geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
    {
        SCOPED_TRACE("root keeps another user's owner and group");
        Folders f;
        f.here.Write(kSettingsFileName, kOld);
        ASSERT_EQ(chown(f.file.c_str(), kNobody, kNobody), 0);
        chmod(f.file.c_str(), 0640);
        EXPECT_TRUE(ReplaceFileAtomically(f.file, kNew));
        EXPECT_EQ(Lstat(f.file).st_uid, kNobody);
        EXPECT_EQ(Lstat(f.file).st_gid, kNobody);
        EXPECT_EQ(ModeOf(f.file), 0640U);
    }
    {
        SCOPED_TRACE("a user who may not give it back saves all the same, as the new owner");
        Folders f;
        f.here.Write(kSettingsFileName, kOld);
        // Replacing a file takes write permission on its folder, not on the file. The folder
        // therefore goes to kNobody while the file stays root's: the child may not write to the
        // file itself, yet can put a new one in its place.
        ASSERT_EQ(chown(f.here.Path().c_str(), kNobody, kNobody), 0);
        // Giving up root cannot be undone, so it happens in a child; the test process still needs
        // root for the next block.
        const Ending ending = WaitWatched(StartFunction([&] {
            // The group has to change first, because after setuid the process no longer has the
            // right to do it. Status 2 means the change of user failed, 1 that the save did.
            if (setgid(kNobody) != 0 || setuid(kNobody) != 0) return 2;
            return ReplaceFileAtomically(f.file, kNew) ? 0 : 1;
        }));
        EXPECT_EQ(ending.exitStatus, 0);
        EXPECT_EQ(f.here.Read(kSettingsFileName), kNew);
        EXPECT_EQ(Lstat(f.file).st_uid, kNobody);
        EXPECT_EQ(ModeOf(f.file), 0644U);
        EXPECT_EQ(f.here.Entries(), std::vector<std::string>{kSettingsFileName});
    }
    {
        SCOPED_TRACE("a user in the file's group keeps the group");
        // Differs from kNobody, the child's primary group, so a new file that simply took its
        // creator's group would fail the check of st_gid below.
        constexpr gid_t kShared = 100;
        Folders f;
        f.here.Write(kSettingsFileName, kOld);
        ASSERT_EQ(chown(f.file.c_str(), 0, kShared), 0);
        chmod(f.file.c_str(), 0664);
        ASSERT_EQ(chown(f.here.Path().c_str(), kNobody, kNobody), 0);
        const Ending ending = WaitWatched(StartFunction([&] {
            // All three calls need root, so setuid comes last. setgroups makes kShared the child's
            // one supplementary group, and membership is what lets an ordinary owner give a file
            // to that group.
            if (setgroups(1, &kShared) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) return 2;
            return ReplaceFileAtomically(f.file, kNew) ? 0 : 1;
        }));
        EXPECT_EQ(ending.exitStatus, 0);
        EXPECT_EQ(f.here.Read(kSettingsFileName), kNew);
        EXPECT_EQ(Lstat(f.file).st_uid, kNobody);
        EXPECT_EQ(Lstat(f.file).st_gid, kShared);
        EXPECT_EQ(ModeOf(f.file), 0664U);
    }
}

// Each case plants links at names a save might use for its temporary file, then checks that the
// save neither wrote through them, nor removed them, nor moved one into the file's place.
TEST(SettingsSave, PlantedLinksAreNeverFollowed) {
    // Temporary names are made from the process id and the attempt's number. The save must
    // therefore run in this very process, not in a child, or the links would stand at names it
    // never tries.
    const auto pid = static_cast<unsigned long>(getpid());
    struct Case {
        const char* name;
        std::vector<std::string> planted;  // names in the settings folder, each a link
        std::string target;  // "victim": a file elsewhere; "missing": a name elsewhere that does not exist
        bool saved;
    };
    std::vector<std::string> everyName;
    for (unsigned i = 0; i < kTemporaryNameAttempts; ++i) {
        everyName.push_back(fs::path(TemporaryFileName(kSettingsFileName, pid, i)).filename());
    }
    const std::string first = TemporaryFileName(kSettingsFileName, pid, 0);
    const std::string second = TemporaryFileName(kSettingsFileName, pid, 1);
    // With the names of attempts 0 and 1 taken, attempt 2 is still free and the save succeeds;
    // only with every name taken is it refused. /dev/full fails each write, so a save that went
    // through that link could not report success.
    const Case cases[] = {
        {"at the name earlier versions used, to a file", {"Kelvarin.ini.new"}, "victim", true},
        {"at the name earlier versions used, to /dev/full", {"Kelvarin.ini.new"}, "/dev/full", true},
        {"at the first name this process tries, to a file", {first}, "victim", true},
        {"at the first two names, to a name that does not exist yet", {first, second}, "missing", true},
        {"at every name this process would try", everyName, "victim", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folders f;
        f.here.Write(kSettingsFileName, kOld);
        // Turns the two keywords into paths in the other folder; anything else, such as /dev/full,
        // is already a path. "created" must not exist beforehand, since its appearance would show
        // that a dangling link was followed.
        const std::string target = c.target == "victim"    ? f.victim
                                   : c.target == "missing" ? f.elsewhere.File("created")
                                                           : c.target;
        for (const std::string& name : c.planted) fs::create_symlink(target, f.here.File(name));
        EXPECT_EQ(ReplaceFileAtomically(f.file, kNew), c.saved);
        // Looks at the entry itself: a planted link renamed onto the settings file would be caught
        // here even if reading through it gave the right text.
        EXPECT_TRUE(IsRegular(f.file));
        EXPECT_EQ(f.here.Read(kSettingsFileName), c.saved ? kNew : kOld);
        EXPECT_EQ(f.elsewhere.Read("victim"), kVictim);
        EXPECT_FALSE(f.elsewhere.Exists("created"));
        for (const std::string& name : c.planted) EXPECT_TRUE(IsLink(f.here.File(name))) << name;
        // The folder must hold the planted links and the settings file, nothing else. The sort
        // puts the expected names in the order in which Entries() is compared.
        std::vector<std::string> expected = c.planted;
        expected.emplace_back(kSettingsFileName);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(f.here.Entries(), expected) << "nothing of the save's own is left";
    }
}

TEST(SettingsSave, WhatStandsInTheFilesPlace) {
    struct Case {
        const char* name;
        std::function<void(const Folders&)> place;
        bool saved;
        bool linkKept;            // Kelvarin.ini is still the link afterwards, and its target holds the settings
        std::string victimAfter;  // what the file elsewhere holds afterwards
    };
    // Whether a link is followed depends on its owner and its target; other things are replaced by
    // a regular file. The hard link case needs both temporary folders on one file system, as a
    // hard link cannot cross to another.
    const Case cases[] = {
        {"the user's own link to their file: the file is replaced, the link kept",
         [](const Folders& f) {
             // 0600 is not what a new file would get under a common mask, so the mode check after
             // the save shows that the target's mode was carried over.
             chmod(f.victim.c_str(), 0600);
             fs::create_symlink(f.victim, f.file);
         },
         true, true, kNew},
        {"the user's own link to a read-only file: refused",
         [](const Folders& f) {
             chmod(f.victim.c_str(), 0444);
             fs::create_symlink(f.victim, f.file);
         },
         false, true, kVictim},
        {"someone else's link: replaced itself, never written through",
         [](const Folders& f) {
             fs::create_symlink(f.victim, f.file);
             // lchown changes the link's own owner and leaves the victim's alone. It needs root;
             // without it the link stays the user's own, and the expectations below turn into
             // those of the first case.
             if (geteuid() == 0) lchown(f.file.c_str(), kNobody, kNobody);
         },
         true, geteuid() != 0, geteuid() != 0 ? kNew : kVictim},
        {"a link to /dev/zero: replaced by a file", [](const Folders& f) { fs::create_symlink("/dev/zero", f.file); },
         true, false, kVictim},
        {"a dangling link: replaced by a file",
         [](const Folders& f) { fs::create_symlink(f.elsewhere.File("gone"), f.file); }, true, false, kVictim},
        {"a FIFO: replaced by a file", [](const Folders& f) { mkfifo(f.file.c_str(), 0644); }, true, false, kVictim},
        {"a second hard link: the settings get a file of their own, the other name keeps the old text",
         [](const Folders& f) { fs::create_hard_link(f.victim, f.file); }, true, false, kVictim},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folders f;
        c.place(f);
        // Taken after the case has set things up and before the save, so it is the mode the victim
        // has to keep.
        const mode_t victimMode = ModeOf(f.victim);
        EXPECT_EQ(ReplaceFileAtomically(f.file, kNew), c.saved);
        EXPECT_EQ(IsLink(f.file), c.linkKept);
        EXPECT_EQ(ModeOf(f.victim), victimMode);
        // Where the link is kept, the new text is checked through the victim instead; where the
        // save is refused, there is no new text to find.
        if (c.saved && !c.linkKept) {
            EXPECT_EQ(f.here.Read(kSettingsFileName), kNew);
        }
        EXPECT_EQ(f.elsewhere.Read("victim"), c.victimAfter);
        EXPECT_EQ(f.here.Entries(), std::vector<std::string>{kSettingsFileName});
        // Catches a temporary file left beside a link's target, and the file "gone" if a save had
        // created it through the dangling link.
        EXPECT_EQ(f.elsewhere.Entries(), std::vector<std::string>{"victim"});
    }
}

// Tells a skipped save from a real one by the inode number. The mode must survive either way, and
// a read-only file is refused only if its bytes would have to change.
TEST(SettingsSave, AFileThatHoldsTheBytesAlreadyIsLeftAsItIs) {
    struct Case {
        const char* name;
        std::string before;
        mode_t mode;
        bool saved;
        bool sameFile;  // the very file (its inode) is still there
    };
    // The last case guards against comparing only as many bytes as the new text has: the old file
    // begins with all of kNew and still has to be replaced.
    const Case cases[] = {
        {"the same bytes", kNew, 0644, true, true},
        {"the same bytes, read-only: nothing to refuse", kNew, 0444, true, true},
        {"other bytes", kOld, 0644, true, false},
        {"other bytes, read-only: refused", kOld, 0444, false, true},
        {"the same bytes and more", kNew + "x", 0644, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folders f;
        f.here.Write(kSettingsFileName, c.before);
        chmod(f.file.c_str(), c.mode);
        const ino_t before = Lstat(f.file).st_ino;
        EXPECT_EQ(ReplaceFileIfChanged(f.file, kNew), c.saved);
        EXPECT_EQ(Lstat(f.file).st_ino == before, c.sameFile);
        EXPECT_EQ(f.here.Read(kSettingsFileName), c.saved ? kNew : c.before);
        EXPECT_EQ(ModeOf(f.file), c.mode);
        EXPECT_EQ(f.here.Entries(), std::vector<std::string>{kSettingsFileName});
    }
}

// A file cannot be renamed over a folder, so the save has to report failure and take away any
// temporary file it made by then.
TEST(SettingsSave, AFolderInTheFilesPlaceIsLeftAndNothingOfTheSaveRemains) {
    Folders f;
    fs::create_directory(f.file);
    EXPECT_FALSE(ReplaceFileAtomically(f.file, kNew));
    EXPECT_TRUE(fs::is_directory(f.file));
    EXPECT_EQ(f.here.Entries(), std::vector<std::string>{kSettingsFileName});
}

}  // namespace
}  // namespace kelvarin::testing
