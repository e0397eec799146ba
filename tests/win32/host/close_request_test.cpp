#include "platform/win32/close_request.h"

#include <gtest/gtest.h>

namespace kelvarin::win32 {
namespace {

TEST(IsExitRequest, OnlyTheSwitchAloneEndsRunningCopies) {
    // Anything else starts the program as usual, which reads the switches it knows from it.
    const struct {
        const char* arguments;
        bool exit;
    } cases[] = {
        // clang-format off
        {"/EXIT", true},
        {"/exit", true},
        {" \t/Exit \t", true},
        {"", false},
        {"/EXIT /TRAY", false},
        {"/TRAY /EXIT", false},
        {"/CMD=/EXIT", false},
        {"/EXITS", false},
        {"EXIT", false},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        EXPECT_EQ(IsExitRequest(c.arguments), c.exit);
    }
}

}  // namespace
}  // namespace kelvarin::win32
