// Where Kelvarin.ini is looked for in the program's folder: on POSIX a backslash is part of a name.
#include "core/settings/settings_path.h"

#include <gtest/gtest.h>

namespace kelvarin {
namespace {

TEST(PathInFolder, JoinsWithOneSlash) {
    struct Case {
        const char* folder;
        const char* path;
    };
    const Case cases[] = {
        {"/opt/kelvarin", "/opt/kelvarin/Kelvarin.ini"},
        {"/opt/kelvarin/", "/opt/kelvarin/Kelvarin.ini"},
        {"/", "/Kelvarin.ini"},
        {"", "Kelvarin.ini"},
        {"/home/u/ends in\\", "/home/u/ends in\\/Kelvarin.ini"},
        {"/a\\b", "/a\\b/Kelvarin.ini"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PathInFolder(c.folder, "Kelvarin.ini"), c.path) << c.folder;
    }
}

}  // namespace
}  // namespace kelvarin
