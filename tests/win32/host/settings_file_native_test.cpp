// The settings file through the Windows file calls, under Wine: a read-only file is not replaced, a
// name already taken is never opened for the temporary file, nothing of the save is left, and the
// read takes at most its limit of a file and nothing of a folder.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/settings/file_replace.h"

namespace kelvarin {
namespace {

// kOld is 72 bytes and kNew 75, so a replacement that kept the old length, or wrote over only part
// of the file, would fail the comparisons below.
const std::string kOld = "[General]\r\nTVAddress=10.0.0.1\r\nTVPort=10002\r\n\r\n[State]\r\nChannelMode=TV\r\n";
const std::string kNew = "[General]\r\nTVAddress=10.0.0.222\r\nTVPort=65535\r\n\r\n[State]\r\nChannelMode=DTV\r\n";

// A folder of its own under the working directory, emptied and removed afterwards.
class Folder {
public:
    explicit Folder(const char* name) : path_(name) {
        // A run that was stopped before its destructor leaves files here, and they would turn up
        // in Entries(). With no folder yet, Entries() is empty and this does nothing.
        Clear();
        CreateDirectoryA(path_.c_str(), nullptr);
    }
    ~Folder() {
        // RemoveDirectoryA only removes an empty folder, so the files go first.
        Clear();
        RemoveDirectoryA(path_.c_str());
    }
    // A copy's destructor would empty the folder while the other object still uses it.
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    [[nodiscard]] std::string File(const std::string& name) const { return path_ + "\\" + name; }
    void Write(const std::string& name, const std::string& content) const {
        // The unnamed stream is closed at the end of this statement, so the content is written out
        // before the next call. Binary mode keeps "\r\n" from becoming "\r\r\n".
        std::ofstream(File(name), std::ios::binary) << content;
    }
    [[nodiscard]] std::string Read(const std::string& name) const {
        std::ifstream in(File(name), std::ios::binary);
        std::ostringstream text;
        // A missing file and an empty one both come back as "", so the tests check Entries() as
        // well for what exists.
        text << in.rdbuf();
        return text.str();
    }
    [[nodiscard]] std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        WIN32_FIND_DATAA found{};
        const HANDLE search = FindFirstFileA((path_ + "\\*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) return names;
        do {
            const std::string name = found.cFileName;
            if (name != "." && name != "..") names.push_back(name);
        } while (FindNextFileA(search, &found));
        FindClose(search);
        // The search promises no order of names; sorting lets the tests compare whole lists.
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    void Clear() const {
        // Entries() has closed its search and returned a finished list before the first deletion.
        for (const std::string& name : Entries()) {
            // DeleteFileA refuses a read-only file, and AReadOnlyFileIsLeftAsItWas leaves one
            // behind.
            SetFileAttributesA(File(name).c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileA(File(name).c_str());
        }
    }
    std::string path_;
};

TEST(SettingsFileNative, ReplacesWholeAndLeavesNothingBehind) {
    Folder folder("settings-replace");
    folder.Write("Kelvarin.ini", kOld);
    EXPECT_TRUE(ReplaceFileAtomically(folder.File("Kelvarin.ini"), kNew));
    EXPECT_EQ(folder.Read("Kelvarin.ini"), kNew);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"Kelvarin.ini"});
    EXPECT_TRUE(ReplaceFileAtomically(folder.File("Created.ini"), kNew)) << "no file yet";
    EXPECT_EQ(folder.Read("Created.ini"), kNew);
}

TEST(SettingsFileNative, AReadOnlyFileIsLeftAsItWas) {
    Folder folder("settings-readonly");
    folder.Write("Kelvarin.ini", kOld);
    SetFileAttributesA(folder.File("Kelvarin.ini").c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(ReplaceFileAtomically(folder.File("Kelvarin.ini"), kNew));
    EXPECT_EQ(folder.Read("Kelvarin.ini"), kOld);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"Kelvarin.ini"});
}

TEST(SettingsFileNative, ANameAlreadyTakenIsNeverOpened) {
    Folder folder("settings-taken");
    folder.Write("Kelvarin.ini", kOld);
    // The name contains this process's id because ReplaceFileAtomically runs in the test's own
    // process.
    const std::string taken = TemporaryFileName("Kelvarin.ini", GetCurrentProcessId(), 0);
    folder.Write(taken, "not ours");
    folder.Write("Kelvarin.ini.new", "not ours either");
    EXPECT_TRUE(ReplaceFileAtomically(folder.File("Kelvarin.ini"), kNew));
    EXPECT_EQ(folder.Read("Kelvarin.ini"), kNew);
    EXPECT_EQ(folder.Read(taken), "not ours");
    EXPECT_EQ(folder.Read("Kelvarin.ini.new"), "not ours either");
    std::vector<std::string> expected = {"Kelvarin.ini", "Kelvarin.ini.new", taken};
    // The position of the taken name depends on how it is spelled, so the expected list is sorted
    // as Entries() sorts its own.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folder.Entries(), expected);
}

TEST(SettingsFileNative, ReadTakesAtMostTheLimitOfAFile) {
    Folder folder("settings-read");
    EXPECT_FALSE(ReadSettingsBytes(folder.File("Kelvarin.ini")).has_value()) << "no file";
    EXPECT_FALSE(ReadSettingsBytes("settings-read").has_value()) << "a folder";
    // This is 72 bytes over the limit, the length of kOld. The read must succeed and drop just the
    // last 72 'x' characters, not reject the file.
    const std::string big = kOld + std::string(kSettingsReadLimit, 'x');
    folder.Write("Kelvarin.ini", big);
    EXPECT_EQ(ReadSettingsBytes(folder.File("Kelvarin.ini")), big.substr(0, kSettingsReadLimit));
}

}  // namespace
}  // namespace kelvarin
