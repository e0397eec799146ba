// A real UPnP device of another maker on the same network: Debian's minidlna, a DLNA media server.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/discovery/search_run.h"
#include "tests/discovery/test_network.h"
#include "tests/discovery/test_tv.h"
#include "tools/tvsim/socket_util.h"

namespace kelvarin::testing {
namespace {

// minidlnad in the foreground on kv0, its files in a folder of its own; stopped when this ends.
class MediaServer {
public:
    MediaServer() {
        char folder[] = "/tmp/kelvarin-minidlna-XXXXXX";
        folder_ = mkdtemp(folder);
        // A port nothing uses on the searcher's address: the server's own HTTP port.
        const tvsim::UniqueFd probe = tvsim::BindTcp(kSearcherAddress, 0);
        port_ = tvsim::LocalPort(probe.Get());
        const std::string config = folder_ + "/minidlna.conf";
        std::FILE* out = std::fopen(config.c_str(), "w");
        std::fprintf(out,
                     "port=%u\nnetwork_interface=%s\nmedia_dir=%s\ndb_dir=%s/db\nlog_dir=%s\n"
                     "friendly_name=Shelf Media\ninotify=no\n",
                     port_, kTestInterface, folder_.c_str(), folder_.c_str(), folder_.c_str());
        std::fclose(out);
        pid_ = fork();
        if (pid_ == 0) {
            std::freopen("/dev/null", "w", stdout);
            std::freopen("/dev/null", "w", stderr);
            execl(KELVARIN_MINIDLNAD, KELVARIN_MINIDLNAD, "-d", "-f", config.c_str(), "-P", (folder_ + "/pid").c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
    }

    ~MediaServer() {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        const std::string remove = "rm -rf '" + folder_ + "'";
        [[maybe_unused]] const int status = std::system(remove.c_str());
    }

    MediaServer(const MediaServer&) = delete;
    MediaServer& operator=(const MediaServer&) = delete;

    // True once its HTTP port takes connections.
    bool WaitReady() const {
        for (int i = 0; i < 100; ++i) {
            const tvsim::UniqueFd fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_port = htons(port_);
            to.sin_addr.s_addr = htonl(0xC0A84D01);  // 192.168.77.1
            if (connect(fd.Get(), reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

private:
    std::string folder_;
    uint16_t port_ = 0;
    pid_t pid_ = -1;
};

TEST(NonSharpDevice, IsAskedButNotListed) {
    REQUIRE_TEST_NETWORK();
    const MediaServer media;
    ASSERT_TRUE(media.WaitReady());
    TestTv tv(2);
    discovery::SearchOptions options = TestSearchOptions(tv.ControlPort());
    const SearchRun run = RunSearch(options);
    ASSERT_TRUE(run.ended);
    ASSERT_EQ(run.found.size(), 1u);
    EXPECT_EQ(run.found[0].address, "192.168.77.2");
    // The media server answered, was described, and was judged no TV.
    EXPECT_EQ(run.summary.devicesNotTv, 1);
    EXPECT_EQ(run.summary.descriptionsFetched, 2);
}

}  // namespace
}  // namespace kelvarin::testing
