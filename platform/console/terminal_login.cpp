#include "platform/console/terminal_login.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include "core/link/wipe_secret.h"

namespace kelvarin {
namespace {

enum class LineRead { Read, Ended, TooLong };

constexpr std::size_t kMaxLoginLineBytes = 1024;
constexpr const char* kNameTooLong = "The login name is too long: at most 1024 bytes.";
constexpr const char* kPasswordTooLong = "The password is too long: at most 1024 bytes.";

// Byte by byte, so that nothing past the line is taken from stdin and no buffer keeps a copy; memory
// stays bounded whatever comes.
LineRead ReadLine(std::string& line) {
    line.clear();
    line.reserve(kMaxLoginLineBytes + 1);  // grown in place: no copy of a password is left in freed memory
    bool any = false;
    bool overflowed = false;
    for (;;) {
        char c = 0;
        const ssize_t n = read(STDIN_FILENO, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        any = true;
        if (c == '\n') break;
        // One byte past the limit is kept: it may be the CR of a CR LF.
        if (line.size() > kMaxLoginLineBytes) {
            overflowed = true;
            break;
        }
        line += c;
    }
    if (!overflowed && !line.empty() && line.back() == '\r') line.pop_back();
    if (overflowed || line.size() > kMaxLoginLineBytes) {
        WipeSecret(line);
        return LineRead::TooLong;
    }
    return any ? LineRead::Read : LineRead::Ended;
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

StdinLogin ReadLoginFromStdin(TvLogin& login) {
    const bool terminal = isatty(STDIN_FILENO) == 1;
    if (terminal) Ask("TV login name: ");
    const LineRead name = ReadLine(login.name);
    if (name == LineRead::TooLong) return {LoginAnswer::Cancelled, kNameTooLong};
    if (name == LineRead::Ended) return {};
    // Echo goes off before the prompt shows: switching it off flushes what was typed, so a password typed
    // as soon as the prompt appeared would be lost.
    const bool silenced = terminal && tcgetattr(STDIN_FILENO, &savedTerminal) == 0;
    if (silenced) {
        for (const int signal : kRestoringSignals) std::signal(signal, RestoreTerminalAndRaise);
        termios quiet = savedTerminal;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        quiet.c_lflag |= ECHONL;
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    if (terminal) Ask("TV password: ");
    const LineRead password = ReadLine(login.password);
    if (silenced) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
        for (const int signal : kRestoringSignals) std::signal(signal, SIG_DFL);
    }
    if (password == LineRead::TooLong) return {LoginAnswer::Cancelled, kPasswordTooLong};
    return {password == LineRead::Read ? LoginAnswer::Store : LoginAnswer::Cancelled, {}};
}

}  // namespace kelvarin
