// The real program without a display and a TV that asks for a login: the login stored through
// "/LOGIN" from stdin, used by "/CMD=", removed by "/FORGETLOGIN"; the password nowhere else.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/child_process.h"
#include "tests/support/session.h"
#include "tools/tvsim/simulated_tv.h"

namespace kelvarin::testing {
namespace {

using std::chrono::milliseconds;

const char* const kPassword = "pw-7Xq-secret";
const std::string kAsksForLogin =
    "Kelvarin :: Error: Your TV asks for a login. Enter its login name and password in Kelvarin's settings.\n";

// The program in a folder of its own with its settings pointing at a TV that asks for a login, and a
// configuration folder of its own for the login file.
struct LoginSetup {
    tvsim::SimulatedTv tv{[] {
        tvsim::Options options;
        options.login = tvsim::LoginSetting{.name = "admin", .password = kPassword};
        return options;
    }()};
    TempFolder folder;
    TempFolder config;
    std::string program = folder.File("kelvarin");
    std::string loginFile = config.Path() + "/kelvarin/tv-login";

    LoginSetup() {
        std::filesystem::copy_file(KELVARIN_PROGRAM, program);
        folder.Write("Kelvarin.ini", SettingsText("127.0.0.1", std::to_string(tv.Port()), "TV"));
    }

    ChildResult Run(const std::vector<std::string>& arguments, std::optional<std::string> input = std::nullopt) const {
        ChildOptions options;
        options.workingDirectory = "/";
        options.unsetEnvironment = {"DISPLAY", "WAYLAND_DISPLAY"};
        options.setEnvironment = {{"XDG_CONFIG_HOME", config.Path()}};
        options.input = std::move(input);
        return RunChild(program, arguments, options);
    }
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// Every file under the folders but the login file.
std::vector<std::string> FilesHolding(const std::string& text, const std::vector<std::string>& folders,
                                      const std::string& except) {
    std::vector<std::string> found;
    for (const std::string& folder : folders) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            if (!entry.is_regular_file() || entry.path() == except) continue;
            if (ReadFile(entry.path()).find(text) != std::string::npos) found.push_back(entry.path());
        }
    }
    return found;
}

TEST(ConsoleLogin, StoreUseAndForgetTheLogin) {
    LoginSetup p;
    const std::string settings = p.folder.Read("Kelvarin.ini");

    ChildResult r = p.Run({"/LOGIN"}, std::string("admin\n") + kPassword + "\n");
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.err, "") << "no prompts when stdin is not a terminal";
    struct stat facts {};
    ASSERT_EQ(stat(p.loginFile.c_str(), &facts), 0);
    EXPECT_EQ(facts.st_mode & 07777, 0600u);
    EXPECT_EQ(ReadFile(p.loginFile), std::string("admin\n") + kPassword + "\n");
    EXPECT_EQ(p.folder.Read("Kelvarin.ini"), settings) << "the settings file stays as it was";

    r = p.Run({"/CMD=POWR0"});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.err, "");
    ASSERT_TRUE(p.tv.WaitForOpenConnections(0, milliseconds(3000)));
    EXPECT_EQ(p.tv.Wire(), std::vector<std::string>{std::string("admin\r") + kPassword + "\rPOWR0   \r"});
    EXPECT_EQ(p.tv.Received(), std::vector<std::string>{"POWR0   "});
    EXPECT_EQ(FilesHolding(kPassword, {p.folder.Path(), p.config.Path()}, p.loginFile), std::vector<std::string>{});

    r = p.Run({"/FORGETLOGIN"});
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(std::filesystem::exists(p.loginFile));

    r = p.Run({"/CMD=POWR1"});
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.err, kAsksForLogin);
}

TEST(ConsoleLogin, FailuresSayWhyAndEndWithStatusOne) {
    struct Case {
        const char* name;
        std::string storedInput;  // given to /LOGIN first; empty: none stored
        mode_t mode;              // of the login file afterwards, 0: as written
        std::vector<std::string> arguments;
        std::optional<std::string> input;
        std::string err;
    };
    const std::string wrong = "admin\nnot-the-password\n";
    const Case cases[] = {
        {"nothing on stdin", "", 0, {"/LOGIN"}, "", "Kelvarin Error: No login was entered, so none was stored.\n"},
        {"a wrong login",
         wrong,
         0,
         {"/CMD=POWR0"},
         std::nullopt,
         "Kelvarin :: Error: The TV did not accept the login name and password.\n"},
        {"a login file others may read",
         std::string("admin\n") + kPassword + "\n",
         0644,
         {"/CMD=POWR0"},
         std::nullopt,
         "chmod 600"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoginSetup p;
        if (!c.storedInput.empty()) {
            ASSERT_EQ(p.Run({"/LOGIN"}, c.storedInput).exitStatus, 0);
        }
        if (c.mode != 0) chmod(p.loginFile.c_str(), c.mode);
        const ChildResult r = p.Run(c.arguments, c.input);
        EXPECT_EQ(r.exitStatus, 1);
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find(kPassword), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

// A name or password line longer than any login: the message says which, and nothing is stored. A line
// at the limit may still end in CR LF.
TEST(ConsoleLogin, ALineOverTheLimitIsNamed) {
    const std::string limit(1024, 'n');
    struct Case {
        const char* name;
        std::string input;
        int status;
        std::string err;
        std::string stored;  // the login file afterwards; empty: none
    };
    const Case cases[] = {
        {"a name one byte too long", limit + "n\n" + kPassword + "\n", 1,
         "Kelvarin Error: The login name is too long: at most 1024 bytes.\n", ""},
        {"a password one byte too long", "admin\n" + limit + "p\n", 1,
         "Kelvarin Error: The password is too long: at most 1024 bytes.\n", ""},
        {"a name that never ends", std::string(60000, 'n'), 1,
         "Kelvarin Error: The login name is too long: at most 1024 bytes.\n", ""},
        {"a password too long even without its CR", "admin\n" + limit + "p\r\n", 1,
         "Kelvarin Error: The password is too long: at most 1024 bytes.\n", ""},
        {"both at the limit, with CR LF", limit + "\r\n" + limit + "\r\n", 0, "", limit + "\n" + limit + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoginSetup p;
        const ChildResult r = p.Run({"/LOGIN"}, c.input);
        EXPECT_EQ(r.exitStatus, c.status);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(std::filesystem::exists(p.loginFile) ? ReadFile(p.loginFile) : "", c.stored);
    }
}

// A login file written by hand or by another program: CR LF line ends serve; a CR inside the password
// would reach the TV as a command of its own, so that login is not used and the user is told.
TEST(ConsoleLogin, ALoginFileFromElsewhere) {
    struct Case {
        const char* name;
        std::string content;
        int status;
        std::string err;
        std::vector<std::string> wire;
    };
    const Case cases[] = {
        {"CR LF line ends",
         std::string("admin\r\n") + kPassword + "\r\n",
         0,
         "",
         {std::string("admin\r") + kPassword + "\rPOWR0   \r"}},
        {"a CR and a command inside the password",
         std::string("admin\n") + kPassword + "\rPOWR1   \n",
         1,
         "Kelvarin :: Error: The stored TV login holds a line break; store it again with kelvarin /LOGIN or the "
         "settings window's \"TV login...\" button.\n" +
             kAsksForLogin,
         {"POWR0   \r"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoginSetup p;
        std::filesystem::create_directories(std::filesystem::path(p.loginFile).parent_path());
        std::ofstream(p.loginFile, std::ios::binary) << c.content;
        chmod(p.loginFile.c_str(), 0600);
        const ChildResult r = p.Run({"/CMD=POWR0"});
        EXPECT_EQ(r.exitStatus, c.status);
        EXPECT_EQ(r.err, c.err);
        ASSERT_TRUE(p.tv.WaitForOpenConnections(0, milliseconds(3000)));
        EXPECT_EQ(p.tv.Wire(), c.wire);
        for (const std::string& bytes : p.tv.Wire()) EXPECT_EQ(bytes.find("POWR1"), std::string::npos) << bytes;
    }
}

// The program on a terminal of its own: answers its prompts and gives what the terminal showed.
class TerminalRun {
public:
    explicit TerminalRun(const LoginSetup& p) {
        pid_ = forkpty(&terminal_, nullptr, nullptr, nullptr);
        if (pid_ == 0) {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            setenv("XDG_CONFIG_HOME", p.config.Path().c_str(), 1);
            execl(p.program.c_str(), p.program.c_str(), "/LOGIN", static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~TerminalRun() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (terminal_ >= 0) close(terminal_);
    }
    TerminalRun(const TerminalRun&) = delete;
    TerminalRun& operator=(const TerminalRun&) = delete;

    // Reads what the terminal shows until `text` is there, the program is gone or 10 s passed.
    void ReadUntil(const std::string& text) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (shown.find(text) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd fd{terminal_, POLLIN, 0};
            if (poll(&fd, 1, 100) <= 0) continue;
            char buffer[256];
            const ssize_t n = read(terminal_, buffer, sizeof buffer);
            if (n <= 0) break;
            shown.append(buffer, static_cast<std::size_t>(n));
        }
    }
    void Type(const std::string& keys) {
        EXPECT_EQ(write(terminal_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }
    // The exit status, or -(signal) when a signal ended it.
    int Wait() {
        ReadUntil("\x04");  // until the program ends and the terminal closes
        int raw = 0;
        // A program still waiting for input once the terminal's time is up is a failure, not a hang.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        pid_t ended = 0;
        while ((ended = waitpid(pid_, &raw, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (ended == 0) {
            ADD_FAILURE() << "the program did not end; the terminal showed: " << shown;
            kill(pid_, SIGKILL);
            waitpid(pid_, &raw, 0);
        }
        pid_ = -1;
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -WTERMSIG(raw);
    }
    [[nodiscard]] bool Echoes() const {
        termios now{};
        return tcgetattr(terminal_, &now) == 0 && (now.c_lflag & ECHO) != 0;
    }

    std::string shown;

private:
    int terminal_ = -1;
    pid_t pid_ = -1;
};

TEST(ConsoleLogin, OnATerminalThePasswordIsAskedForWithoutEcho) {
    LoginSetup p;
    TerminalRun run(p);
    run.ReadUntil("TV login name: ");
    run.Type("admin\n");
    run.ReadUntil("TV password: ");
    run.Type(std::string(kPassword) + "\n");
    EXPECT_EQ(run.Wait(), 0);
    EXPECT_NE(run.shown.find("TV login name: admin"), std::string::npos) << run.shown;
    EXPECT_EQ(run.shown.find(kPassword), std::string::npos) << "the password was echoed: " << run.shown;
    EXPECT_TRUE(run.Echoes()) << "echo is back on afterwards";
    EXPECT_EQ(ReadFile(p.loginFile), std::string("admin\n") + kPassword + "\n");
}

TEST(ConsoleLogin, CtrlCAtThePasswordPromptLeavesTheTerminalEchoing) {
    LoginSetup p;
    TerminalRun run(p);
    run.ReadUntil("TV login name: ");
    run.Type("admin\n");
    run.ReadUntil("TV password: ");
    run.Type("\x03");
    EXPECT_EQ(run.Wait(), -SIGINT);
    EXPECT_TRUE(run.Echoes());
    EXPECT_FALSE(std::filesystem::exists(p.loginFile));
}

}  // namespace
}  // namespace kelvarin::testing
