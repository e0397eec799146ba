/*
 * Gives the test process a network namespace of its own and shapes it by running the ip program in
 * child processes. EnterTestNetwork builds the interfaces and records the outcome in a
 * process-wide flag, which InTestNetwork reports. The two Add functions build on that setup, so it
 * has to succeed first; they abort the process when a step fails, and so return only usable
 * addresses.
 */
#include "tests/discovery/test_network.h"

#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace kelvarin::testing {
namespace {

bool inTestNetwork = false;

// Starts the program without a shell, so each element arrives as one argument and needs no
// quoting. Only a normal exit with status 0 counts as success; death by a signal does not.
bool Run(const std::vector<std::string>& arguments) {
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        std::vector<char*> argv;
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // Reached only when exec failed. _exit ends the child without running the exit handlers or
        // flushing the stdio buffers it copied from the test process.
        _exit(127);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Only the namespace's own interfaces: a search here can reach nothing outside this process's namespace.
bool OnlyOwnInterfaces() {
    struct if_nameindex* names = if_nameindex();
    if (names == nullptr) return false;
    bool own = true;
    for (const struct if_nameindex* it = names; it->if_index != 0; ++it) {
        const std::string name = it->if_name;
        own = own && (name == "lo" || name == "kv0" || name == "kv1");
    }
    if_freenameindex(names);
    return own;
}

}  // namespace

bool EnterTestNetwork() {
    // Children forked later inherit the new namespace, which is why the ip commands below act on
    // it.
    if (unshare(CLONE_NEWNET) != 0) {
        std::perror("discovery tests: unshare(CLONE_NEWNET)");
        return false;
    }
    // The order matters: kv0 and kv1 must exist before they get an address or go up, and && stops
    // at the first failure.
    const bool set = Run({"ip", "link", "set", "lo", "up"}) &&
                     Run({"ip", "link", "add", "kv0", "type", "veth", "peer", "name", "kv1"}) &&
                     Run({"ip", "addr", "add", std::string(kSearcherAddress) + "/24", "dev", "kv0"}) &&
                     Run({"ip", "link", "set", "kv1", "up"}) &&
                     Run({"ip", "link", "set", "kv0", "multicast", "on", "up"});
    inTestNetwork = set && OnlyOwnInterfaces();
    if (!inTestNetwork) std::fputs("discovery tests: the test network could not be set up\n", stderr);
    return inTestNetwork;
}

bool InTestNetwork() { return inTestNetwork; }

std::string AddTestAddress(int host) {
    const std::string address = "192.168.77." + std::to_string(host);
    // "replace": the tests of one process share its namespace, and some ask for the same address.
    if (!Run({"ip", "addr", "replace", address + "/24", "dev", kTestInterface})) std::abort();
    return address;
}

std::string AddSilentHost(int host) {
    const std::string address = "192.168.77." + std::to_string(host);
    // kv1's hardware address, asked of this namespace's own kernel (/sys shows the namespace it was mounted in).
    ifreq request{};
    std::snprintf(request.ifr_name, sizeof request.ifr_name, "kv1");
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const bool asked = fd >= 0 && ioctl(fd, SIOCGIFHWADDR, &request) == 0;
    if (fd >= 0) close(fd);
    // Six two-digit bytes, five colons and the closing NUL make 18.
    char mac[18] = {};
    // Read as unsigned because a negative char would be sign-extended, printing 0xfe as fffffffe.
    const auto* bytes = reinterpret_cast<const unsigned char*>(request.ifr_hwaddr.sa_data);
    std::snprintf(mac, sizeof mac, "%02x:%02x:%02x:%02x:%02x:%02x", bytes[0], bytes[1], bytes[2], bytes[3], bytes[4],
                  bytes[5]);
    if (!asked || !Run({"ip", "neigh", "replace", address, "lladdr", mac, "dev", kTestInterface, "nud", "permanent"})) {
        std::abort();
    }
    return address;
}

}  // namespace kelvarin::testing
