// The silent TV tests' main: the test network first (before any thread), and a name server there that never
// answers, in this process's own view of the files (a mount namespace), so that a lookup of a name that no
// hosts file knows waits.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "tests/discovery/test_network.h"

namespace {

bool SilentNameServer() {
    if (!kelvarin::testing::InTestNetwork()) return false;
    const std::string server = kelvarin::testing::AddSilentHost(53);
    // A file of this process's own: ctest runs the tests as processes of their own, side by side.
    const std::string path = "/tmp/kelvarin-silent-resolv-" + std::to_string(getpid()) + ".conf";
    std::ofstream(path) << "nameserver " << server << "\noptions timeout:60 attempts:1\n";
    const bool mounted = unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                         mount(path.c_str(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr) == 0;
    // The mount keeps the file's contents; its name is not needed.
    std::remove(path.c_str());
    return mounted;
}

}  // namespace

int main(int argc, char** argv) {
    kelvarin::testing::EnterTestNetwork();
    if (!SilentNameServer()) std::fputs("silent TV tests: no silent name server\n", stderr);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
