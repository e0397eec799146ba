// kelvarin-tvsim: the simulated TV as a program, for demos and tries by hand. Prints the port it listens on,
// then one line per command, and stops on SIGINT or SIGTERM.
#include <pthread.h>

#include <charconv>
#include <csignal>
#include <cstdio>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "tools/tvsim/announce_options.h"
#include "tools/tvsim/exchange_log.h"
#include "tools/tvsim/simulated_tv.h"

namespace {

using kelvarin::tvsim::LoginSetting;
using kelvarin::tvsim::Options;

constexpr uint16_t kDefaultPort = 10002;
constexpr int kMaxIdleSeconds = 24 * 60 * 60;

const char* const kUsage =
    "usage: kelvarin-tvsim [--port N] [--bind ADDR] [--volume V] [--max-volume M] [--idle-timeout SECONDS]\n"
    "                      [--login NAME --password-file FILE [--prompt-line-end crlf|cr|lf|none]\n"
    "                       [--split-prompts] [--close-after-prompt]]\n"
    "  --port N               TCP port, 0 for any free one (default 10002)\n"
    "  --bind ADDR            IPv4 address to listen on (default 127.0.0.1)\n"
    "  --volume V             volume at start (default 20)\n"
    "  --max-volume M         highest volume that VOLM accepts (default 60)\n"
    "  --idle-timeout SECONDS close a connection idle this long, 0: never (default 180)\n"
    "  --login NAME           ask every connection for this login name first\n"
    "  --password-file FILE   the login's password: the file's first line; - reads it from stdin\n"
    "  --prompt-line-end END  what ends each prompt and answer of the login (default crlf)\n"
    "  --split-prompts        send each prompt and answer of the login in two writes\n"
    "  --close-after-prompt   close each connection right after its login prompt\n";

// The first line of a file (or of stdin for "-"), without its line end; nothing when it cannot be read.
std::optional<std::string> FirstLine(std::string_view file) {
    std::FILE* in = file == "-" ? stdin : std::fopen(std::string(file).c_str(), "rb");
    if (in == nullptr) return std::nullopt;
    std::string line;
    for (int c = std::fgetc(in); c != EOF && c != '\n'; c = std::fgetc(in)) line += static_cast<char>(c);
    const bool failed = std::ferror(in) != 0;
    if (in != stdin) std::fclose(in);
    if (failed) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

std::optional<std::string> LineEnd(std::string_view name) {
    if (name == "crlf") return "\r\n";
    if (name == "cr") return "\r";
    if (name == "lf") return "\n";
    if (name == "none") return "";
    return std::nullopt;
}

std::optional<int> WholeNumber(std::string_view text, int low, int high) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) return std::nullopt;
    return value;
}

// The options, or nothing after a message on stderr.
std::optional<Options> ParseCommandLine(int argc, char** argv, kelvarin::tvsim::AnnounceRequest& announce) {
    Options options;
    options.port = kDefaultPort;
    LoginSetting login;
    bool loginAsked = false;
    bool passwordGiven = false;
    bool loginShaped = false;  // an option that only a login mode takes
    for (int i = 1; i < argc; ++i) {
        const std::string_view name = argv[i];
        if (kelvarin::tvsim::TakeAnnounceFlag(name, announce)) continue;
        if (name == "--split-prompts" || name == "--close-after-prompt") {
            (name == "--split-prompts" ? login.splitPrompts : login.closeAfterPrompt) = true;
            loginShaped = true;
            continue;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "kelvarin-tvsim: %s needs a value\n%s", argv[i], kUsage);
            return std::nullopt;
        }
        const std::string_view value = argv[++i];
        if (const auto taken = kelvarin::tvsim::TakeAnnounceOption(name, value, announce);
            taken != kelvarin::tvsim::OptionTaken::No) {
            if (taken == kelvarin::tvsim::OptionTaken::Yes) continue;
            std::fprintf(stderr, "kelvarin-tvsim: bad value for %s: %s\n", argv[i - 1], argv[i]);
            return std::nullopt;
        }
        std::optional<int> number;
        if (name == "--bind") {
            options.bindAddress = value;
            continue;
        }
        if (name == "--login") {
            login.name = value;
            loginAsked = true;
            continue;
        }
        if (name == "--password-file" || name == "--prompt-line-end") {
            const std::optional<std::string> text = name == "--password-file" ? FirstLine(value) : LineEnd(value);
            if (!text) {
                std::fprintf(stderr, "kelvarin-tvsim: bad value for %s: %s\n", argv[i - 1], argv[i]);
                return std::nullopt;
            }
            (name == "--password-file" ? login.password : login.lineEnd) = *text;
            passwordGiven = passwordGiven || name == "--password-file";
            loginShaped = true;
            continue;
        }
        if (name == "--port") {
            number = WholeNumber(value, 0, 65535);
            if (number) options.port = static_cast<uint16_t>(*number);
        } else if (name == "--volume") {
            number = WholeNumber(value, 0, 999);
            if (number) options.volume = *number;
        } else if (name == "--max-volume") {
            number = WholeNumber(value, 0, 999);
            if (number) options.maxVolume = *number;
        } else if (name == "--idle-timeout") {
            number = WholeNumber(value, 0, kMaxIdleSeconds);
            if (number) options.idleTimeoutMs = *number * 1000;
        } else {
            std::fprintf(stderr, "kelvarin-tvsim: unknown option %s\n%s", argv[i - 1], kUsage);
            return std::nullopt;
        }
        if (!number) {
            std::fprintf(stderr, "kelvarin-tvsim: bad value for %s: %s\n", argv[i - 1], argv[i]);
            return std::nullopt;
        }
    }
    if (loginShaped && !loginAsked) {
        std::fprintf(stderr, "kelvarin-tvsim: the login options need --login NAME\n%s", kUsage);
        return std::nullopt;
    }
    if (loginAsked && !passwordGiven) {
        std::fprintf(stderr, "kelvarin-tvsim: --login needs --password-file (a password is never an argument)\n");
        return std::nullopt;
    }
    if (loginAsked) options.login = login;
    if (options.volume > options.maxVolume) {
        std::fprintf(stderr, "kelvarin-tvsim: the volume %d is above the maximum %d\n", options.volume,
                     options.maxVolume);
        return std::nullopt;
    }
    return options;
}

// The port line comes first even when a client is quicker than the print.
std::mutex outputMutex;

void PrintLine(const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--help" || std::string_view(argv[i]) == "-h") {
            std::fputs(kUsage, stdout);
            std::fputs(kelvarin::tvsim::kAnnounceUsage, stdout);
            return 0;
        }
    }
    kelvarin::tvsim::AnnounceRequest announce;
    std::optional<Options> options = ParseCommandLine(argc, argv, announce);
    if (!options) return 2;
    options->onExchange = [](const kelvarin::tvsim::Exchange& exchange) {
        const std::lock_guard lock(outputMutex);
        PrintLine(kelvarin::tvsim::FormatExchange(exchange));
    };
    // The name only: a password is never printed.
    options->onLogin = [](const std::string& name, bool accepted) {
        const std::lock_guard lock(outputMutex);
        PrintLine("login " + kelvarin::tvsim::Quoted(name) +
                  (accepted ? " accepted" : " refused: wrong name or password"));
    };

    // Blocked before the TV's threads start, so that they inherit the mask and only sigwait below sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    try {
        std::unique_lock starting(outputMutex);
        const kelvarin::tvsim::SimulatedTv tv(*options);
        PrintLine("kelvarin-tvsim listening on " + options->bindAddress + ":" + std::to_string(tv.Port()));
        std::optional<kelvarin::tvsim::Announcement> announcement;
        if (announce.on) {
            announcement.emplace(options->bindAddress, announce.options);
            PrintLine("kelvarin-tvsim announcing " + announcement->Description().Url() + " to searches on " +
                      announce.options.ssdp.group + ":" + std::to_string(announce.options.ssdp.port));
        }
        starting.unlock();
        int received = 0;
        sigwait(&stopSignals, &received);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kelvarin-tvsim: %s\n", error.what());
        return 1;
    }
    return 0;
}
