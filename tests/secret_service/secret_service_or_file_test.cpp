// Which of the two Linux places takes the login, in each kind of session (keyring_session.py), with the
// real Secret Service and the real owner-only file: one copy only, read from where it was stored.
#include "platform/secret_service/secret_service_or_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/posix/login_file_store.h"
#include "platform/secret_service/linux_login_store.h"

namespace kelvarin::secret_service {
namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string Config(const char* name) { return Env("XDG_CONFIG_HOME") + "/kelvarin/" + name; }

bool Exists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

// What each place holds, as a fresh start of the program would read it.
std::optional<TvLogin> InFile() { return posix::LoginFileStore(Config(posix::kLoginFileName)).Load(); }
std::optional<TvLogin> InSecretService() { return SecretServiceLoginStore(Config(kMarkerFileName)).Load(); }

struct Places : ::testing::Test {
    void TearDown() override {
        MakeLinuxLoginStore(false)->Forget();
        std::filesystem::remove(Config(kMarkerFileName));
        std::filesystem::remove(Config(posix::kLoginFileName));
    }
};

TEST_F(Places, WithAnUnlockedKeyringTheLoginGoesThereAndLeavesTheFile) {
    ASSERT_EQ(Env("KELVARIN_TEST_KEYRING"), "unlocked") << "run through keyring_session.py";
    ASSERT_TRUE(posix::LoginFileStore(Config(posix::kLoginFileName)).Save({"old", "old-password"}));
    for (const bool desktop : {true, false}) {
        SCOPED_TRACE(desktop ? "desktop" : "no display");
        const std::unique_ptr<LoginStore> store = MakeLinuxLoginStore(desktop);
        ASSERT_TRUE(store->Save({"admin", "password"})) << store->Problem();
        EXPECT_FALSE(InFile().has_value()) << "one copy only";
        ASSERT_TRUE(InSecretService().has_value());
        EXPECT_EQ(MakeLinuxLoginStore(desktop)->Load()->password, "password");
    }
    const std::unique_ptr<LoginStore> store = MakeLinuxLoginStore(true);
    EXPECT_TRUE(store->Forget());
    EXPECT_FALSE(store->Load().has_value());
    EXPECT_FALSE(InSecretService().has_value());
    EXPECT_FALSE(Exists(Config(kMarkerFileName)));
}

TEST_F(Places, WithoutASecretServiceTheFileTakesItAndAnOldMarkerGoes) {
    const std::string kind = Env("KELVARIN_TEST_KEYRING");
    ASSERT_TRUE(kind == "none" || kind == "no-bus") << "run through keyring_session.py --keyring=none or no-bus";
    std::filesystem::create_directories(Config(""));
    { std::ofstream(Config(kMarkerFileName)) << "left from a session that had a keyring\n"; }
    const std::unique_ptr<LoginStore> store = MakeLinuxLoginStore(true);
    ASSERT_TRUE(store->Save({"admin", "password"})) << store->Problem();
    EXPECT_FALSE(Exists(Config(kMarkerFileName)));
    ASSERT_TRUE(InFile().has_value());
    EXPECT_EQ(MakeLinuxLoginStore(true)->Load()->name, "admin");
    EXPECT_TRUE(store->Forget());
    EXPECT_FALSE(InFile().has_value());
}

// A locked keyring: on a desktop its owner could unlock it, so nothing goes to a file behind their back;
// without a display nobody can, and the file serves.
TEST_F(Places, ALockedKeyringGivesWayToTheFileOnlyWithoutADisplay) {
    ASSERT_EQ(Env("KELVARIN_TEST_KEYRING"), "locked") << "run through keyring_session.py --keyring=locked";
    const std::unique_ptr<LoginStore> desktop = MakeLinuxLoginStore(true);
    EXPECT_FALSE(desktop->Save({"admin", "password"}));
    EXPECT_NE(desktop->Problem().find("locked"), std::string::npos) << desktop->Problem();
    EXPECT_FALSE(InFile().has_value());
    EXPECT_FALSE(Exists(Config(kMarkerFileName)));

    const std::unique_ptr<LoginStore> console = MakeLinuxLoginStore(false);
    ASSERT_TRUE(console->Save({"admin", "password"})) << console->Problem();
    EXPECT_EQ(InFile()->password, "password");
    EXPECT_EQ(MakeLinuxLoginStore(true)->Load()->password, "password") << "read from where it was stored";
}

}  // namespace
}  // namespace kelvarin::secret_service
