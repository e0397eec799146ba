// The Secret Service store against GNOME Keyring on a private session bus (keyring_session.py makes it):
// the round trip, one item per user, forgetting, the marker, no password in any file, and what a locked
// keyring, a bus without the service, no bus at all and a service that hangs do to each call.
#include "platform/secret_service/secret_service_store.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "platform/secret_service/linux_login_store.h"
#include "tests/support/child_process.h"

namespace kelvarin::secret_service {
namespace {

using kelvarin::testing::RunChild;
using std::chrono::milliseconds;

kelvarin::testing::ChildOptions Bounded() {
    kelvarin::testing::ChildOptions options;
    options.timeoutSeconds = 20;
    return options;
}

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Each suite needs the session it is named for; run outside of it, it says so and fails.
void RequireSession(const char* kind) {
    ASSERT_EQ(Env("KELVARIN_TEST_KEYRING"), kind) << "run this suite through tests/secret_service/keyring_session.py";
}

std::string MarkerPath() { return Env("XDG_CONFIG_HOME") + "/kelvarin/tv-login.secret-service"; }

bool Exists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What the service holds under our schema, as another program (secret-tool) sees it.
std::string LookedUpByAnotherProgram() {
    return RunChild("/usr/bin/secret-tool", {"lookup", "xdg:schema", kSchemaName}, Bounded()).out;
}

int ItemsOfOurSchema() {
    const std::string out =
        RunChild("/usr/bin/secret-tool", {"search", "--all", "xdg:schema", kSchemaName}, Bounded()).out;
    int items = 0;
    for (std::size_t at = out.find("[/"); at != std::string::npos; at = out.find("[/", at + 1)) ++items;
    return items;
}

// Every file below the folder whose bytes hold `secret`.
std::vector<std::string> FilesHolding(const std::string& folder, const std::string& secret) {
    std::vector<std::string> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error)) {
        if (!entry.is_regular_file()) continue;
        if (ReadFile(entry.path()).find(secret) != std::string::npos) found.push_back(entry.path());
    }
    return found;
}

bool LibsecretMapped() {
    bool mapped = false;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            if (std::string(info->dlpi_name).find("libsecret") != std::string::npos) *static_cast<bool*>(out) = true;
            return 0;
        },
        &mapped);
    return mapped;
}

void WriteMarkerByHand() {
    std::filesystem::create_directories(std::filesystem::path(MarkerPath()).parent_path());
    std::ofstream(MarkerPath()) << "a marker left behind\n";
}

struct Stored : ::testing::Test {
    void SetUp() override { RequireSession("unlocked"); }
    void TearDown() override { store.Forget(); }
    SecretServiceLoginStore store{MarkerPath()};
};

// Its own process, before anything else: with no login stored, the hosts' store does not even load
// libsecret.
TEST(NoLoginStored, LoadTouchesNeitherLibsecretNorTheBus) {
    RequireSession("unlocked");
    ASSERT_FALSE(LibsecretMapped()) << "run this case in a process of its own";
    for (const bool desktop : {true, false}) {
        const std::unique_ptr<LoginStore> store = MakeLinuxLoginStore(desktop);
        EXPECT_FALSE(store->Load().has_value());
        EXPECT_TRUE(store->Problem().empty());
    }
    EXPECT_FALSE(LibsecretMapped());
}

TEST_F(Stored, RoundTripOfTheNameAndThePassword) {
    struct Case {
        const char* name;
        TvLogin login;
        const char* seenByOthers;  // the item's secret as UTF-8
    };
    const Case cases[] = {
        {"plain", {"admin", "password"}, "admin\npassword"},
        {"Latin-1 bytes", {"b\xe4r", "p\xe4ss\xff"}, "b\xc3\xa4r\np\xc3\xa4ss\xc3\xbf"},
        {"no name", {"", "only-a-password"}, "\nonly-a-password"},
        {"spaces in the name and the password", {"tv user", " a b "}, "tv user\n a b "},
        {"nothing at all", {"", ""}, "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(store.Save(c.login));
        const std::optional<TvLogin> loaded = store.Load();
        ASSERT_TRUE(loaded.has_value());
        EXPECT_EQ(loaded->name, c.login.name);
        EXPECT_EQ(loaded->password, c.login.password);
        EXPECT_EQ(LookedUpByAnotherProgram(), c.seenByOthers);
        // A fresh store, as the next start of the program, finds it too.
        EXPECT_EQ(SecretServiceLoginStore(MarkerPath()).Load()->password, c.login.password);
    }
}

TEST_F(Stored, OneItemPerUserAndTheMarkerHoldsNoSecret) {
    ASSERT_TRUE(store.Save({"first", "first-password"}));
    ASSERT_TRUE(store.Save({"second", "second-password"}));
    EXPECT_EQ(ItemsOfOurSchema(), 1);
    EXPECT_EQ(store.Load()->name, "second");
    struct stat facts {};
    ASSERT_EQ(stat(MarkerPath().c_str(), &facts), 0);
    EXPECT_EQ(facts.st_mode & 0777, 0600U);
    EXPECT_EQ(ReadFile(MarkerPath()).find("second"), std::string::npos);
    // The keyring's own files are encrypted: the password is in no file of the home, in either encoding.
    EXPECT_TRUE(FilesHolding(Env("HOME"), "second-password").empty());
    ASSERT_TRUE(store.Save({"u", "p\xe4sswort-\xe9t\xe9"}));
    EXPECT_TRUE(FilesHolding(Env("HOME"), "p\xe4sswort-\xe9t\xe9").empty());
    EXPECT_TRUE(FilesHolding(Env("HOME"), "p\xc3\xa4sswort-\xc3\xa9t\xc3\xa9").empty());
}

TEST_F(Stored, TheMarkerIsWrittenAnewAndNeverThroughALink) {
    // A link planted at the marker's temporary name, or a file a cut write left there, is not in the way.
    const std::string target = Env("HOME") + "/target";
    std::ofstream(target) << "untouched";
    std::filesystem::create_directories(std::filesystem::path(MarkerPath()).parent_path());
    std::filesystem::create_symlink(target, MarkerPath() + ".new");
    ASSERT_TRUE(store.Save({"admin", "password"})) << store.Problem();
    EXPECT_EQ(ReadFile(target), "untouched");
    struct stat facts {};
    ASSERT_EQ(lstat(MarkerPath().c_str(), &facts), 0);
    EXPECT_TRUE(S_ISREG(facts.st_mode));
    EXPECT_FALSE(Exists(MarkerPath() + ".new"));
    std::ofstream(MarkerPath() + ".new") << "half of a marker";
    ASSERT_TRUE(store.Save({"admin", "other"})) << store.Problem();
    EXPECT_FALSE(Exists(MarkerPath() + ".new"));
    EXPECT_EQ(store.Load()->password, "other");
}

TEST_F(Stored, ForgetClearsTheItemAndTheMarker) {
    ASSERT_TRUE(store.Save({"admin", "password"}));
    EXPECT_TRUE(store.Forget());
    EXPECT_FALSE(store.Load().has_value());
    EXPECT_FALSE(Exists(MarkerPath()));
    EXPECT_EQ(ItemsOfOurSchema(), 0);
    EXPECT_TRUE(store.Forget()) << "nothing left to forget is no failure";
    // An item whose marker was lost is forgotten as well.
    ASSERT_TRUE(store.Save({"admin", "password"}));
    std::filesystem::remove(MarkerPath());
    EXPECT_FALSE(store.Load().has_value()) << "no marker: none stored, and the service is not asked";
    EXPECT_TRUE(store.Forget());
    EXPECT_EQ(ItemsOfOurSchema(), 0);
}

TEST_F(Stored, RefusesWhatItCouldNotReadBack) {
    for (const TvLogin& login : {TvLogin{"two\nlines", "password"}, TvLogin{"admin", "pass\nword"},
                                 TvLogin{"admin", "pass\rword"}, TvLogin{"admin", std::string("pass\0word", 9)}}) {
        EXPECT_FALSE(store.Save(login));
        EXPECT_NE(store.Problem().find("line break"), std::string::npos) << store.Problem();
    }
    EXPECT_FALSE(Exists(MarkerPath()));
    EXPECT_EQ(ItemsOfOurSchema(), 0);
    // Another program's item under our schema with text the core cannot hold is not taken for a login.
    RunChild("/bin/sh", {"-c", std::string("printf 'n\\n\\342\\202\\254' | secret-tool store --label=x xdg:schema ") +
                                   kSchemaName});
    WriteMarkerByHand();
    EXPECT_FALSE(store.Load().has_value());
}

// Another program's item under our schema whose name or password holds a CR, LF or zero byte: each would
// reach the TV as a line of its own, so the login is not used, and the user is told why.
TEST_F(Stored, RefusesAStoredLoginThatHoldsALineBreak) {
    const std::string how = "; store it again with kelvarin /LOGIN or the settings window's \"TV login...\" button.";
    struct Case {
        const char* name;
        const char* printfBytes;  // the item's secret, as printf writes it
        std::string problem;
    };
    const Case cases[] = {
        {"a CR and a command in the password", "bob\\nsec\\rPOWR1   ", "The stored TV login holds a line break" + how},
        {"a second line in the password", "bob\\nsec\\nPOWR1   ", "The stored TV login holds a line break" + how},
        {"a CR in the name", "bob\\rPOWR1   \\nsec", "The stored TV login holds a line break" + how},
        {"a zero byte in the password", "bob\\nse\\000c", "The stored TV login holds a zero byte" + how},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string command = std::string("printf '") + c.printfBytes +
                                    "' | secret-tool store --label='Kelvarin TV login' xdg:schema " + kSchemaName;
        ASSERT_EQ(RunChild("/bin/sh", {"-c", command}, Bounded()).exitStatus, 0);
        WriteMarkerByHand();
        EXPECT_FALSE(store.Load().has_value());
        EXPECT_EQ(store.Problem(), c.problem);
    }
}

TEST(LockedKeyring, NothingIsReadOrStoredAndNothingWaitsForAPrompt) {
    RequireSession("locked");
    EXPECT_TRUE(SecretServiceAnswers());
    SecretServiceLoginStore store(MarkerPath());
    EXPECT_FALSE(store.Save({"admin", "password"}));
    EXPECT_NE(store.Problem().find("locked"), std::string::npos) << store.Problem();
    EXPECT_FALSE(Exists(MarkerPath()));
    WriteMarkerByHand();
    EXPECT_FALSE(store.Load().has_value());
}

TEST(WithoutSecretService, NothingIsStoredAndForgetOnlyRemovesTheMarker) {
    const std::string kind = Env("KELVARIN_TEST_KEYRING");
    ASSERT_TRUE(kind == "none" || kind == "no-bus") << "run through keyring_session.py --keyring=none or no-bus";
    EXPECT_FALSE(SecretServiceAnswers());
    SecretServiceLoginStore store(MarkerPath());
    EXPECT_FALSE(store.Save({"admin", "password"}));
    EXPECT_FALSE(Exists(MarkerPath()));
    WriteMarkerByHand();
    EXPECT_FALSE(store.Load().has_value());
    EXPECT_TRUE(store.Forget());
    EXPECT_FALSE(Exists(MarkerPath()));
}

// A service that takes the calls and never answers (the daemon stopped): each call gives up at its limit.
TEST(HungSecretService, EveryCallEndsAtItsLimit) {
    RequireSession("unlocked");
    const pid_t daemon = std::atoi(Env("KELVARIN_TEST_KEYRING_PID").c_str());
    ASSERT_GT(daemon, 0);
    // While it answers, with the usual limit: the first call loads libsecret and opens the session.
    ASSERT_TRUE(SecretServiceLoginStore(MarkerPath()).Save({"admin", "password"}));
    SecretServiceLoginStore store(MarkerPath(), milliseconds(500));
    ASSERT_EQ(kill(daemon, SIGSTOP), 0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(store.Load().has_value());
    EXPECT_FALSE(store.Save({"other", "other-password"}));
    EXPECT_FALSE(SecretServiceAnswers(milliseconds(500)));
    // Generous: three calls of half a second each, on a busy machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_NE(store.Problem().find("did not answer"), std::string::npos) << store.Problem();
    ASSERT_EQ(kill(daemon, SIGCONT), 0);
    // The save that timed out was sent and may still land: afterwards the store serves as before.
    SecretServiceLoginStore again(MarkerPath());
    ASSERT_TRUE(again.Save({"third", "third-password"}));
    EXPECT_EQ(again.Load()->name, "third");
    EXPECT_TRUE(again.Problem().empty());
    EXPECT_TRUE(again.Forget());
}

}  // namespace
}  // namespace kelvarin::secret_service
