/*
 * Runs the simulated TV as a child whose standard output lands in a file in a temporary folder,
 * and reads that file again whenever it is asked. The constructor forks, then polls the file until
 * the port line is complete, so a finished object has a port to connect to. LinesPrinted and Lines
 * each read the file afresh, so two calls may see different lengths while the child runs. The
 * destructor ends the child and collects it.
 */
#include "tests/soak/tv_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace kelvarin::testing {
namespace {

constexpr const char* kOutputName = "tvsim.out";
constexpr const char* kListening = "listening on 127.0.0.1:";

}  // namespace

TvProcess::TvProcess(const std::string& program) {
    const std::string output = folder_.File(kOutputName);
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // Its output goes to a file, so that nobody has to keep reading a pipe for it.
        const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0) _exit(127);
        dup2(fd, 1);
        close(fd);
        execl(program.c_str(), program.c_str(), "--port", "0", "--bind", "127.0.0.1", static_cast<char*>(nullptr));
        _exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string text = folder_.Read(kOutputName);
        const std::size_t at = text.find(kListening);
        // The newline must be there too: a half-written line could end in "412" when the port is
        // 41234. Without the prefix, at is npos and this search finds nothing either.
        const std::size_t eol = text.find('\n', at);
        if (at != std::string::npos && eol != std::string::npos) {
            port_ = static_cast<uint16_t>(std::stoi(text.substr(at + std::char_traits<char>::length(kListening))));
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    throw std::runtime_error("kelvarin-tvsim did not report its port: " + program);
}

TvProcess::~TvProcess() {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}

// A last line still without its newline is left out, so "a\nb" gives just "a".
std::vector<std::string> TvProcess::Lines() const {
    const std::string text = folder_.Read(kOutputName);
    std::vector<std::string> lines;
    for (std::size_t start = 0, end = 0; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

std::size_t TvProcess::LinesPrinted() const {
    const std::string text = folder_.Read(kOutputName);
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace kelvarin::testing
