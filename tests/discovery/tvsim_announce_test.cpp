// kelvarin-tvsim --announce as a program: several at once, each found with the TV's own name and model and
// what its options describe, and the options' bad values refused.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "tests/discovery/search_run.h"
#include "tests/discovery/test_network.h"
#include "tests/support/child_process.h"

namespace kelvarin::testing {
namespace {

// The program running until this ends; the constructor returns once it said it announces.
class AnnouncingProgram {
public:
    explicit AnnouncingProgram(std::vector<std::string> arguments) {
        int out[2];
        if (pipe(out) != 0) std::abort();
        arguments.insert(arguments.begin(), KELVARIN_TVSIM_EXE);
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            std::vector<char*> argv;
            for (std::string& argument : arguments) argv.push_back(argument.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(out[1]);
        std::FILE* lines = fdopen(out[0], "r");
        char line[512];
        while (std::fgets(line, sizeof line, lines) != nullptr) {
            if (std::string(line).rfind("kelvarin-tvsim announcing ", 0) == 0) {
                announced_ = true;
                break;
            }
        }
        output_ = lines;  // left open: the program's later lines must not fill a pipe nobody reads
    }

    ~AnnouncingProgram() {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        std::fclose(output_);
    }

    AnnouncingProgram(const AnnouncingProgram&) = delete;
    AnnouncingProgram& operator=(const AnnouncingProgram&) = delete;

    [[nodiscard]] bool Announced() const { return announced_; }

private:
    pid_t pid_ = -1;
    std::FILE* output_ = nullptr;
    bool announced_ = false;
};

TEST(TvsimAnnounce, SeveralProgramsAreFoundAsTheirOptionsDescribeThem) {
    REQUIRE_TEST_NETWORK();
    const std::string first = AddTestAddress(2);
    const std::string second = AddTestAddress(3);
    const AnnouncingProgram one({"--bind", first, "--port", "0", "--announce"});
    const AnnouncingProgram two({"--bind", second, "--port", "0", "--name", "Bedroom", "--model", "LC-32D44", "--udn",
                                 "uuid:bedroom", "--manufacturer", "SHARP"});
    ASSERT_TRUE(one.Announced());
    ASSERT_TRUE(two.Announced());
    discovery::SearchOptions options = TestSearchOptions(1);  // the ports differ: none is checked open
    options.probe = false;
    const SearchRun run = RunSearch(options);
    ASSERT_TRUE(run.ended);
    std::set<std::string> found;
    for (const discovery::FoundTv& tv : run.found) {
        found.insert(tv.address + "|" + tv.name + "|" + tv.model + "|" + tv.manufacturer + "|" + tv.udn);
    }
    EXPECT_EQ(found,
              (std::set<std::string>{
                  "192.168.77.2|Kelvarin TV|KV-SIM40|Sharp Corporation|uuid:e94ee5fe-0a78-11e1-b06a-34f62d000001",
                  "192.168.77.3|Bedroom|LC-32D44|SHARP|uuid:bedroom",
              }));
}

TEST(TvsimAnnounce, RefusesBadValues) {
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"--description", "sometimes"},
             {"--ssdp-reply", "loud"},
             {"--ssdp-port", "0"},
             {"--description-port", "70000"},
             {"--reply-delay", "-1"},
         }) {
        ChildOptions options;
        options.timeoutSeconds = 10;
        const ChildResult result = RunChild(KELVARIN_TVSIM_EXE, arguments, options);
        EXPECT_EQ(result.exitStatus, 2) << arguments[0];
        EXPECT_NE(result.err.find("bad value for " + arguments[0]), std::string::npos) << result.err;
    }
}

}  // namespace
}  // namespace kelvarin::testing
