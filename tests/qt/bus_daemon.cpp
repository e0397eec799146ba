/*
 * Runs a private dbus-daemon as a child process and learns its address through a pipe on the
 * child's standard output. The configuration goes through a temporary file that is needed only
 * until the address arrives, since the daemon has read it before it prints. Callers get no handle
 * to stop the daemon; its life is tied to the test process.
 */
#include "tests/qt/bus_daemon.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace kelvarin::qt::testing {

std::string StartBusDaemon(const std::string& type) {
    // No service directories: nothing on this bus is started on demand (mako would take notifications).
    const std::string config = [&type] {
        // Type and process id keep the files of a session bus, a system bus and test programs
        // running side by side apart.
        std::string path = std::string(std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "/tmp") +
                           "/kelvarin-test-bus-" + type + "-" + std::to_string(getpid()) + ".conf";
        if (FILE* file = std::fopen(path.c_str(), "w")) {
            std::fputs(("<busconfig><type>" + type + "</type><listen>unix:tmpdir=/tmp</listen>").c_str(), file);
            std::fputs(
                "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n",
                file);
            std::fclose(file);
        }
        return path;
    }();
    int out[2];
    if (pipe(out) != 0) std::abort();
    const pid_t child = fork();
    if (child == 0) {
        // The daemon goes when the test process does, however that ends.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        dup2(out[1], STDOUT_FILENO);
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) dup2(quiet, STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        const std::string option = "--config-file=" + config;
        execlp("dbus-daemon", "dbus-daemon", option.c_str(), "--nofork", "--print-address",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    // While this copy of the write end stayed open, a daemon that died without printing would
    // leave the read below waiting forever.
    close(out[1]);
    std::string address;
    char c = 0;
    while (read(out[0], &c, 1) == 1 && c != '\n') address += c;
    close(out[0]);
    std::remove(config.c_str());  // read by now
    if (address.empty()) {
        std::fprintf(stderr, "dbus-daemon did not start\n");
        std::abort();
    }
    return address;
}

}  // namespace kelvarin::qt::testing
