// Several copies of the real program ending at once, each saving the settings, while one more
// starts and reads them and a reader polls the file: at every moment the file is one whole
// version, no save that succeeded is reported as failed, and the one that started last saves the
// settings it found, never blank ones. Bounded in rounds and in time.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/background_process.h"
#include "tests/support/session.h"
#include "tools/tvsim/simulated_tv.h"

namespace kelvarin::testing {
namespace {

using std::chrono::milliseconds;

constexpr int kRounds = 100;
constexpr auto kTimeCap = std::chrono::seconds(150);
constexpr int kTogether = 3;
// When the latecomer starts, after the others: around the end of their 0.2 s reply window, when
// they save.
constexpr int kLateStartsMs[] = {150, 180, 195, 205, 215, 230, 260};

// What a reader saw of the file.
struct Sightings {
    std::atomic<long> reads{0};
    std::atomic<long> wrong{0};  // neither the old nor the new version: empty, cut, missing
};

void Poll(const std::string& file, const std::string& oldText, const std::string& newText,
          const std::atomic<bool>& stop, Sightings& seen) {
    while (!stop) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        const std::string got = text.str();
        ++seen.reads;
        if (got != oldText && got != newText) ++seen.wrong;
    }
}

TEST(SettingsRace, InstancesEndingTogetherAlwaysLeaveOneWholeVersion) {
    tvsim::SimulatedTv tv;
    TempFolder folder;
    TempFolder side;
    const std::string program = folder.File("kelvarin");
    std::filesystem::copy_file(KELVARIN_PROGRAM, program);
    const std::string file = folder.File(kSettingsFileName);
    const std::string port = std::to_string(tv.Port());
    // The same settings in LF line ends: every save rewrites them in CR LF, so old and new differ.
    const std::string oldText = "[General]\nTVAddress=127.0.0.1\nTVPort=" + port + "\n\n[State]\nChannelMode=TV\n";
    const std::string newText = SettingsText("127.0.0.1", port, "TV");

    int rounds = 0;
    int failedExits = 0;
    int wrongEnds = 0;
    int leftovers = 0;
    Sightings seen;
    const auto start = std::chrono::steady_clock::now();
    for (; rounds < kRounds && std::chrono::steady_clock::now() - start < kTimeCap; ++rounds) {
        folder.Write(kSettingsFileName, oldText);
        std::atomic<bool> stop{false};
        std::thread reader(Poll, file, oldText, newText, std::cref(stop), std::ref(seen));

        Gate together;
        Gate late;
        std::vector<pid_t> pids;
        BackgroundOptions options;
        options.workingDirectory = "/";
        options.unsetEnvironment = {"DISPLAY", "WAYLAND_DISPLAY"};
        for (int i = 0; i <= kTogether; ++i) {
            options.gate = i < kTogether ? &together : &late;
            options.stderrFile = side.File("stderr" + std::to_string(i));
            pids.push_back(StartProgram(program, {"/CMD=POWR0"}, options));
        }
        together.Open();
        std::this_thread::sleep_for(milliseconds(kLateStartsMs[rounds % std::size(kLateStartsMs)]));
        late.Open();
        for (int i = 0; i <= kTogether; ++i) {
            const Ending ending = WaitWatched(pids[i], {milliseconds(10000), 1 << 20});
            const std::string err = side.Read("stderr" + std::to_string(i));
            if (ending.exitStatus != 0 || !err.empty()) {
                ++failedExits;
                ADD_FAILURE() << "round " << rounds << ", instance " << i << ": status " << ending.exitStatus << ", "
                              << err;
            }
        }
        stop = true;
        reader.join();
        if (folder.Read(kSettingsFileName) != newText) ++wrongEnds;
        if (folder.Entries() != std::vector<std::string>{kSettingsFileName, "kelvarin"}) ++leftovers;
    }
    std::cout << rounds << " rounds of " << kTogether << " instances ending together and one starting late; "
              << seen.reads << " reads of the file, " << seen.wrong << " of them neither version\n";
    EXPECT_GE(rounds, 20) << "too few rounds in the time allowed to mean anything";
    EXPECT_EQ(failedExits, 0) << "an instance failed or reported a save that did not fail";
    EXPECT_EQ(seen.wrong, 0) << "the reader saw the file empty, cut or missing";
    EXPECT_EQ(wrongEnds, 0) << "the file did not end as the settings, saved whole";
    EXPECT_EQ(leftovers, 0) << "a temporary file was left behind";
    EXPECT_GT(tv.Received().size(), 0U);
}

}  // namespace
}  // namespace kelvarin::testing
