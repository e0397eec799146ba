// The Credential Manager store under Wine: the round trip, the credential as Windows itself reads it back,
// replacing and forgetting.
#include "platform/win32/credential_store.h"

#include <gtest/gtest.h>
#include <wincred.h>

#include <string>

namespace kelvarin::win32 {
namespace {

constexpr const char* kTestTarget = "Kelvarin/TV login (test)";

struct Credential : ::testing::Test {
    void TearDown() override { store.Forget(); }
    CredentialStore store{kTestTarget};
};

TEST_F(Credential, RoundTripAndWhatWindowsHolds) {
    struct Case {
        const char* name;
        TvLogin login;
    };
    const Case cases[] = {
        {"plain", {"admin", "password"}},
        {"8-bit text", {"b\xe4r", "p\xe4ss\xff"}},
        {"no name", {"", "only-a-password"}},
        {"no password", {"admin", ""}},
        {"a zero byte and a line feed in the password", {"u", std::string("a\0b\nc", 5)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(store.Save(c.login));
        const std::optional<TvLogin> loaded = CredentialStore(kTestTarget).Load();
        ASSERT_TRUE(loaded.has_value());
        EXPECT_EQ(loaded->name, c.login.name);
        EXPECT_EQ(loaded->password, c.login.password);

        PCREDENTIALA held = nullptr;
        ASSERT_TRUE(CredReadA(kTestTarget, CRED_TYPE_GENERIC, 0, &held));
        EXPECT_EQ(held->Type, static_cast<DWORD>(CRED_TYPE_GENERIC));
        EXPECT_EQ(held->Persist, static_cast<DWORD>(CRED_PERSIST_LOCAL_MACHINE));
        EXPECT_STREQ(held->TargetName, kTestTarget);
        EXPECT_EQ(std::string(held->UserName != nullptr ? held->UserName : ""), c.login.name);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(held->CredentialBlob), held->CredentialBlobSize),
                  c.login.password);
        CredFree(held);
    }
}

TEST_F(Credential, ReplacedThenForgotten) {
    EXPECT_FALSE(store.Load().has_value());
    ASSERT_TRUE(store.Save({"first", "first-password"}));
    ASSERT_TRUE(store.Save({"second", "second-password"}));
    EXPECT_EQ(store.Load()->name, "second");
    EXPECT_TRUE(store.Forget());
    EXPECT_FALSE(store.Load().has_value());
    PCREDENTIALA held = nullptr;
    EXPECT_FALSE(CredReadA(kTestTarget, CRED_TYPE_GENERIC, 0, &held));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_FOUND));
    EXPECT_TRUE(store.Forget()) << "nothing left to forget is no failure";
}

}  // namespace
}  // namespace kelvarin::win32
