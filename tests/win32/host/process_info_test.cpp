/*
 * Checks how the arguments are split from the program's name on a command line, how a folder is
 * cut from a module path, and how a screen's DPI becomes a scale and a rounded length. Most of
 * this runs on fixed tables of input and expected result, independent of where the tests are run.
 * The check of the program's own folder instead asks Windows for the running executable's path, so
 * it needs that executable to keep its name. The tests share no state and need no order.
 */
#include "platform/win32/process_info.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/win32/win32_api.h"

namespace kelvarin::win32 {
namespace {

struct ArgumentsCase {
    const char* commandLine;
    const char* arguments;
};

TEST(ArgumentsAfterProgramName, DropsTheProgramAsWindowsQuotesIt) {
    const ArgumentsCase cases[] = {
        {R"("C:\Program Files\Kelvarin\kelvarin.exe" /CMD=POWR0)", "/CMD=POWR0"},
        {R"("C:\Program Files\Kelvarin\kelvarin.exe")", ""},
        {R"("C:\a b\kelvarin.exe"/tray)", "/tray"},
        {R"(C:\Kelvarin\kelvarin.exe /TRAY)", "/TRAY"},
        {"kelvarin.exe\t/TRAY", "/TRAY"},
        {"kelvarin.exe", ""},
        {"kelvarin.exe   ", ""},
        {"", ""},
        {R"("C:\no closing quote\kelvarin.exe /TRAY)", ""},
        // The command's own blanks, inside and at its end, are part of it.
        {"kelvarin.exe   /cmd=VOLM030 ", "/cmd=VOLM030 "},
        {R"(kelvarin.exe /CMD=DCCH07  /TRAY)", "/CMD=DCCH07  /TRAY"},
    };
    // A quoted name ends at its closing quote even when no blank follows, and an unquoted one at
    // the first space or tab. Without a closing quote the whole line counts as the name, which
    // leaves no arguments.
    for (const ArgumentsCase& c : cases) {
        SCOPED_TRACE(c.commandLine);
        EXPECT_EQ(ArgumentsAfterProgramName(c.commandLine), c.arguments);
    }
}

struct FolderCase {
    const char* modulePath;
    const char* folder;
};

TEST(FolderOfModulePath, KeepsTheRootOfADrive) {
    const FolderCase cases[] = {
        {R"(C:\Tools\Kelvarin\kelvarin.exe)", R"(C:\Tools\Kelvarin)"},
        // "C:" alone would name the drive's current folder instead of its root.
        {R"(C:\kelvarin.exe)", R"(C:\)"},
        {R"(\\server\share\kelvarin.exe)", R"(\\server\share)"},
        {"kelvarin.exe", ""},
    };
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.modulePath);
        EXPECT_EQ(FolderOfModulePath(c.modulePath), c.folder);
    }
}

TEST(ProgramFolder, IsTheFolderOfThisExecutable) {
    const std::string folder = ProgramFolder();
    // Has to stop the test here, because back() below is undefined on an empty string.
    ASSERT_FALSE(folder.empty());
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    // With a start position of 0, rfind can match at the front alone, so this asks whether the
    // path begins with the folder.
    EXPECT_EQ(std::string(path).rfind(folder, 0), 0U) << path;
    // Skips the backslash between folder and name, unless the folder is a drive's root and already
    // ends with it.
    EXPECT_EQ(std::string(path).substr(folder.size() + (folder.back() == '\\' ? 0 : 1)), "win32_host_tests.exe");
}

TEST(ScreenScale, LayoutScaleAndScaledLengths) {
    EXPECT_EQ(LayoutScale(96), 1.0);
    EXPECT_EQ(LayoutScale(120), 1.25);
    EXPECT_EQ(LayoutScale(144), 1.5);
    EXPECT_EQ(LayoutScale(192), 2.0);
    EXPECT_EQ(LayoutScale(0), 1.0);  // a window whose scale could not be read
    EXPECT_EQ(ScaleToDpi(326, 96), 326);
    EXPECT_EQ(ScaleToDpi(326, 144), 489);
    // 259 * 144 / 96 is 388.5, which goes up to 389; below, 17 * 120 / 96 is 21.25, which goes
    // down to 21.
    EXPECT_EQ(ScaleToDpi(259, 144), 389);  // rounded, not cut
    EXPECT_EQ(ScaleToDpi(17, 120), 21);
}

}  // namespace
}  // namespace kelvarin::win32
