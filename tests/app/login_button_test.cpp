// The settings window's login button: the dialog gets the stored name, and never the stored password.
// What the store does with the answer is in tv_login_test.cpp.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/session.h"

namespace kelvarin::testing {
namespace {

TEST(LoginButton, DialogGetsTheStoredNameButNeverThePassword) {
    Session s;
    s.Start();
    s.host.loginStore.stored = TvLogin{"admin", "s3cret"};
    s.Run([](App& app) { app.LoginClicked(); });
    s.host.loginStore.stored.reset();
    s.Run([](App& app) { app.LoginClicked(); });
    EXPECT_EQ(s.host.loginDialogNames, (std::vector<std::string>{"admin", ""}));
    EXPECT_EQ(s.host.loginDialogPasswords, (std::vector<std::string>{"", ""}));
    EXPECT_EQ(s.host.loginStore.saves + s.host.loginStore.forgets, 0) << "cancelled: nothing changes";
    EXPECT_TRUE(s.host.messageBoxes.empty());
}

}  // namespace
}  // namespace kelvarin::testing
