// The settings window's login button: what the dialog is given, and what the store is asked to do with the
// answer, failures included.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/session.h"

namespace kelvarin::testing {
namespace {

// Clicks the login button on a loaded form and checks both directions. The dialog may be given the
// stored name but only an empty password, and its scripted answer must make the store save, forget
// or keep the login. A click without a queued answer counts as cancelled. The second test starts
// from an old login in every row, so a lost or wrongly replaced one shows.
TEST(LoginButton, DialogGetsTheStoredNameButNeverThePassword) {
    Session s;
    s.Load();
    s.host.loginStore.stored = TvLogin{"admin", "s3cret"};
    s.form.cmdLogin_Click();
    s.host.loginStore.stored.reset();
    s.form.cmdLogin_Click();
    EXPECT_EQ(s.host.loginDialogNames, (std::vector<std::string>{"admin", ""}));
    EXPECT_EQ(s.host.loginDialogPasswords, (std::vector<std::string>{"", ""}));
    EXPECT_EQ(s.host.loginStore.saves + s.host.loginStore.forgets, 0) << "cancelled: nothing changes";
    EXPECT_TRUE(s.host.messageBoxes.empty());
}

TEST(LoginButton, TheAnswerGoesToTheStoreAndAFailureIsReported) {
    struct Case {
        const char* name;
        LoginAnswer answer;
        bool storeFails;
        std::optional<TvLogin> expectedStored;
        const char* expectedMessage;  // empty: none
    };
    // The space and the byte outside ASCII would show a password that was trimmed or converted on
    // its way. The escape ends after e4 because s is no hex digit.
    const TvLogin entered{"tv-user", "p\xe4ss word"};
    // A refused save must leave the old login in place, just as a cancelled dialog does.
    const Case cases[] = {
        {"stored", LoginAnswer::Store, false, entered, ""},
        {"cancelled", LoginAnswer::Cancelled, false, TvLogin{"old", "old-password"}, ""},
        {"forgotten", LoginAnswer::Forget, false, std::nullopt, ""},
        {"store refuses", LoginAnswer::Store, true, TvLogin{"old", "old-password"},
         "The TV's login could not be stored. The keyring is locked."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session s;
        s.Load();
        s.host.loginStore.stored = TvLogin{"old", "old-password"};
        s.host.loginStore.saveFails = c.storeFails;
        if (c.storeFails) s.host.loginStore.problem = "The keyring is locked.";
        // The typed login comes with every answer, so Cancelled and Forget must ignore it.
        s.host.loginAnswers.push_back({c.answer, entered});
        s.form.cmdLogin_Click();
        // Has to stop the test on a mismatch, since the lines below read through the optional.
        ASSERT_EQ(s.host.loginStore.stored.has_value(), c.expectedStored.has_value());
        if (c.expectedStored) {
            EXPECT_EQ(s.host.loginStore.stored->name, c.expectedStored->name);
            EXPECT_EQ(s.host.loginStore.stored->password, c.expectedStored->password);
        }
        if (c.expectedMessage[0] == '\0') {
            EXPECT_TRUE(s.host.messageBoxes.empty());
            EXPECT_FALSE(s.form.FailureReported());
        } else {
            ASSERT_EQ(s.host.messageBoxes.size(), 1U);
            // The text is a fixed sentence followed by the store's own problem text.
            EXPECT_EQ(s.host.messageBoxes[0].text, c.expectedMessage);
            EXPECT_EQ(s.host.messageBoxes[0].title, "Kelvarin Error");
        }
    }
}

}  // namespace
}  // namespace kelvarin::testing
