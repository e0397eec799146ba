// The silent TV tests' main: the test network first (before any thread), and a name server there that never
// answers, in this process's own view of the files (a mount namespace), so that a lookup of a name that no
// hosts file knows waits.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>

#include <cstdio>
#include <fstream>

#include "tests/discovery/test_network.h"

namespace {

bool SilentNameServer() {
    if (!kelvarin::testing::InTestNetwork()) return false;
    const std::string server = kelvarin::testing::AddSilentHost(53);
    const char* path = "/tmp/kelvarin-silent-resolv.conf";
    std::ofstream(path) << "nameserver " << server << "\noptions timeout:60 attempts:1\n";
    return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount(path, "/etc/resolv.conf", nullptr, MS_BIND, nullptr) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    kelvarin::testing::EnterTestNetwork();
    if (!SilentNameServer()) std::fputs("silent TV tests: no silent name server\n", stderr);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
