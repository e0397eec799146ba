// kelvarin-spawn-measure PROGRAM [ARGS...]: runs the program once and prints
// "<wall ns> <cpu ns> <peak RSS KiB> <exit status>" (-1: killed, also after 30 s). The kernel folds the memory of the
// process that forks into the child's peak, so the benchmark cannot fork the program itself: this helper is small and
// uses no C++ library, so that its own few pages stay under the program's peak.
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

// A program that hangs is killed, so that a benchmark run always ends.
constexpr unsigned kLimitSeconds = 30;
pid_t child = 0;

void KillChild(int /*signal*/) { kill(child, SIGKILL); }

long long Nanoseconds(const timespec& t) { return t.tv_sec * 1000000000LL + t.tv_nsec; }
long long Nanoseconds(const timeval& t) { return t.tv_sec * 1000000000LL + t.tv_usec * 1000LL; }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        fputs("usage: kelvarin-spawn-measure PROGRAM [ARGS...]\n", stderr);
        return 2;
    }
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    const pid_t pid = fork();
    if (pid < 0) return 1;
    if (pid == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        execv(argv[1], argv + 1);
        _exit(127);
    }
    child = pid;
    signal(SIGALRM, KillChild);
    alarm(kLimitSeconds);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return 1;
    timespec end{};
    clock_gettime(CLOCK_MONOTONIC, &end);
    printf("%lld %lld %ld %d\n", Nanoseconds(end) - Nanoseconds(start),
           Nanoseconds(usage.ru_utime) + Nanoseconds(usage.ru_stime), usage.ru_maxrss,
           WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return 0;
}
