#include "platform/console/terminal_login.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

namespace kelvarin {
namespace {

constexpr std::size_t kMaxLineBytes = 1024;

// Byte by byte, so that nothing past the line is taken from stdin and no buffer keeps a copy.
bool ReadLine(std::string& line) {
    line.clear();
    line.reserve(kMaxLineBytes);  // grown in place: no copy of a password is left in freed memory
    bool any = false;
    for (;;) {
        char c = 0;
        const ssize_t n = read(STDIN_FILENO, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return any;
        any = true;
        if (c == '\n') break;
        if (line.size() == kMaxLineBytes) {
            WipeSecret(line);
            return false;
        }
        line += c;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

// The terminal's settings while echo is off, so that a Ctrl-C or a hang-up leaves it as it was.
termios savedTerminal{};
const int kRestoringSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};

extern "C" void RestoreTerminalAndRaise(int signal) {
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void Ask(const char* prompt) {
    std::fputs(prompt, stderr);
    std::fflush(stderr);
}

}  // namespace

LoginAnswer ReadLoginFromStdin(TvLogin& login) {
    const bool terminal = isatty(STDIN_FILENO) == 1;
    if (terminal) Ask("TV login name: ");
    if (!ReadLine(login.name)) return LoginAnswer::Cancelled;
    if (terminal) Ask("TV password: ");
    const bool silenced = terminal && tcgetattr(STDIN_FILENO, &savedTerminal) == 0;
    if (silenced) {
        for (const int signal : kRestoringSignals) std::signal(signal, RestoreTerminalAndRaise);
        termios quiet = savedTerminal;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        quiet.c_lflag |= ECHONL;
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    const bool gotPassword = ReadLine(login.password);
    if (silenced) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
        for (const int signal : kRestoringSignals) std::signal(signal, SIG_DFL);
    }
    return gotPassword ? LoginAnswer::Store : LoginAnswer::Cancelled;
}

}  // namespace kelvarin
