// The Credential Manager store under Wine: the round trip, the credential as Windows itself reads it back,
// replacing and forgetting.
#include "platform/win32/credential_store.h"

#include <gtest/gtest.h>
#include <wincred.h>

#include <string>

#include "core/link/login_text.h"

namespace kelvarin::win32 {
namespace {

// The store and the direct Cred calls share this name, so both look at the same credential.
constexpr const char* kTestTarget = "Kelvarin/TV login (test)";

// TearDown also runs after a failed ASSERT has left the test early, so no credential stays behind
// for the next test. ReplacedThenForgotten relies on that: it starts by expecting an empty store.
struct Credential : ::testing::Test {
    void TearDown() override { store.Forget(); }
    CredentialStore store{kTestTarget};
};

TEST_F(Credential, RoundTripAndWhatWindowsHolds) {
    struct Case {
        const char* name;
        TvLogin login;
    };
    // Each case overwrites the one before under the same target. The 8-bit case has bytes above
    // 0x7F, such as 0xE4 and 0xFF, which must come back unchanged rather than converted to another
    // encoding.
    const Case cases[] = {
        {"plain", {"admin", "password"}},
        {"8-bit text", {"b\xe4r", "p\xe4ss\xff"}},
        {"no name", {"", "only-a-password"}},
        {"no password", {"admin", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(store.Save(c.login));
        // Loaded through a second store object, so the login has to come from Windows and not from
        // anything the first object remembers.
        const std::optional<TvLogin> loaded = CredentialStore(kTestTarget).Load();
        ASSERT_TRUE(loaded.has_value());
        EXPECT_EQ(loaded->name, c.login.name);
        EXPECT_EQ(loaded->password, c.login.password);

        PCREDENTIALA held = nullptr;
        ASSERT_TRUE(CredReadA(kTestTarget, CRED_TYPE_GENERIC, 0, &held));
        EXPECT_EQ(held->Type, static_cast<DWORD>(CRED_TYPE_GENERIC));
        EXPECT_EQ(held->Persist, static_cast<DWORD>(CRED_PERSIST_LOCAL_MACHINE));
        EXPECT_STREQ(held->TargetName, kTestTarget);
        // Windows may hand back a null user name for an empty one, and building a string from null
        // is undefined.
        EXPECT_EQ(std::string(held->UserName != nullptr ? held->UserName : ""), c.login.name);
        // The blob has no terminating zero, so its length has to come from CredentialBlobSize.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(held->CredentialBlob), held->CredentialBlobSize),
                  c.login.password);
        // CredReadA allocates the credential, and the caller has to release it with CredFree; the
        // strings compared above point into that block.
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
    // This error code tells a credential that is gone from a read that failed for some other
    // reason.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_FOUND));
    EXPECT_TRUE(store.Forget()) << "nothing left to forget is no failure";
}

TEST_F(Credential, ALineBreakOrAZeroByteIsNeitherStoredNorUsed) {
    // The explicit length 3 keeps the zero byte and the "b" after it; from the plain literal the
    // string would end at "a".
    for (const TvLogin& login : {TvLogin{"a\nb", "p"}, TvLogin{"u", "a\rb"}, TvLogin{"u", std::string("a\0b", 3)}}) {
        EXPECT_FALSE(store.Save(login));
        EXPECT_EQ(store.Problem(), kLoginTextRefused);
        EXPECT_FALSE(store.Load().has_value()) << "nothing was stored";
    }
    // Written by another tool: a CR or LF would reach the TV as a line of its own.
    const std::string how = "; store it again with kelvarin /LOGIN or the settings window's \"TV login...\" button.";
    struct Case {
        const char* name;
        std::string userName;
        std::string blob;
        std::string problem;
    };
    // In UTF-16 the password "sec" is the six bytes s, 0, e, 0, c, 0, so it is reported as holding
    // a zero byte, just like the four-byte "se\0c".
    const Case cases[] = {
        {"a CR and a command in the password", "bob", "sec\rPOWR1   ", "The stored TV login holds a line break" + how},
        {"an LF in the user name", "bob\nPOWR1   ", "sec", "The stored TV login holds a line break" + how},
        {"a zero byte in the password", "bob", std::string("se\0c", 4), "The stored TV login holds a zero byte" + how},
        // cmdkey /generic keeps the password as UTF-16.
        {"a password in UTF-16", "bob", std::string("s\0e\0c\0", 6), "The stored TV login holds a zero byte" + how},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // CREDENTIALA takes pointers to non-const data, hence the copies. They have to live until
        // CredWriteA returns.
        std::string userName = c.userName;
        std::string blob = c.blob;
        CREDENTIALA credential{};
        credential.Type = CRED_TYPE_GENERIC;
        credential.TargetName = const_cast<char*>(kTestTarget);
        credential.UserName = userName.data();
        credential.CredentialBlob = reinterpret_cast<BYTE*>(blob.data());
        credential.CredentialBlobSize = static_cast<DWORD>(blob.size());
        credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
        // Written past the store, since Save refuses such text. This puts the check in Load to the
        // test on its own.
        ASSERT_TRUE(CredWriteA(&credential, 0));
        EXPECT_FALSE(store.Load().has_value());
        EXPECT_EQ(store.Problem(), c.problem);
    }
    // The last bad credential is still in place here. Save replaces it under the same target, and
    // the problem reported for it has to clear as well.
    ASSERT_TRUE(store.Save({"admin", "s3cret"}));
    EXPECT_EQ(store.Load()->password, "s3cret");
    EXPECT_EQ(store.Problem(), "") << "storing it again mends it";
}

}  // namespace
}  // namespace kelvarin::win32
