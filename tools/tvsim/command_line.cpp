/*
 * Turns the command line into ProgramOptions in two stages. A loop reads the arguments one by one
 * into local settings, and the checks that need several options together run after it, so options
 * may come in any order. The login and Wake-on-LAN settings are gathered aside and reach the
 * result only when their main option was given. Small helpers parse single values and return
 * nothing for bad input, which the parser turns into a message on stderr and an empty result.
 */
#include "tools/tvsim/command_line.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "tools/tvsim/tv_protocol.h"

namespace kelvarin::tvsim {
namespace {

constexpr uint16_t kDefaultPort = 10002;
constexpr int kMaxIdleSeconds = 24 * 60 * 60;

constexpr uint16_t kDefaultWakeOnLanPort = 9;
// Ten minutes; it also bounds --warm-up-ms and --off-network-ms.
constexpr int kMaxWakeAfterMs = 10 * 60 * 1000;
// As the TVs do: some seconds after turning on before they take commands.
constexpr std::chrono::milliseconds kDefaultWarmUp{3000};

// The first line of a file (or of stdin for "-"), without its line end; nothing when it cannot be read.
std::optional<std::string> FirstLine(std::string_view file) {
    // The copy into a string gives fopen the terminating zero that a string_view need not have.
    std::FILE* in = file == "-" ? stdin : std::fopen(std::string(file).c_str(), "rb");
    if (in == nullptr) return std::nullopt;
    std::string line;
    // c stays an int so that EOF differs from the byte 0xFF. The line feed is read but not kept,
    // and an empty file gives an empty line, not a failure.
    for (int c = std::fgetc(in); c != EOF && c != '\n'; c = std::fgetc(in)) line += static_cast<char>(c);
    // A read error ends the loop with EOF just as the end of the file does, so only ferror tells
    // them apart, and it must be asked before the stream is closed.
    const bool failed = std::ferror(in) != 0;
    if (in != stdin) std::fclose(in);
    if (failed) return std::nullopt;
    // Drops one CR, so that a file with CRLF line ends gives the same text as one with LF.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// "none" gives an empty string, which is a good value; an unknown name gives no value at all.
// Callers must test the optional, not the text.
std::optional<std::string> LineEnd(std::string_view name) {
    if (name == "crlf") return "\r\n";
    if (name == "cr") return "\r";
    if (name == "lf") return "\n";
    if (name == "none") return "";
    return std::nullopt;
}

// Decimal digits over the whole text, within low and high inclusive. from_chars skips no spaces,
// takes no plus sign and reports overflow as an error; the test of end refuses a tail, so "12x"
// fails although 12 was read.
std::optional<int> WholeNumber(std::string_view text, int low, int high) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) return std::nullopt;
    return value;
}

// Something to answer with: not empty, no control bytes (a CR would end the reply early).
bool IsReplyText(std::string_view text) {
    return !text.empty() && std::ranges::none_of(text, [](char c) {
        // Where char is signed, bytes from 0x80 up, as in UTF-8 text, would be negative and count
        // as control bytes without this cast.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

// Names apart from the tuners', each once; nothing when the list is not one.
std::optional<std::vector<std::string>> InputList(std::string_view list) {
    std::vector<std::string> inputs;
    for (std::size_t start = 0;;) {
        // Without a further comma, find gives npos and min turns it into the end of the list.
        // "AV1,PC" has its comma at 3, giving "AV1"; the next round starts at 4, ends at 6, the
        // size, and gives "PC".
        const std::size_t comma = std::min(list.find(',', start), list.size());
        const std::string name(list.substr(start, comma - start));
        // Empty names fail in IsReplyText, and with them an empty list, a doubled comma and a
        // trailing one: "AV1," leaves "" as its second name. The comparisons heed case.
        if (!IsReplyText(name) || name == "TV" || name == "DTV" || std::ranges::count(inputs, name) != 0) {
            return std::nullopt;
        }
        inputs.push_back(name);
        if (comma == list.size()) break;
        start = comma + 1;
    }
    if (inputs.size() > static_cast<std::size_t>(kLastAvInput)) return std::nullopt;
    return inputs;
}

}  // namespace

// The defaults and limits here are plain text, so a change to the constants above must be repeated
// by hand.
const char* const kUsage =
    "usage: kelvarin-tvsim [--port N] [--bind ADDR] [--volume V] [--max-volume M] [--idle-timeout SECONDS]\n"
    "                      [--login NAME --password-file FILE [--prompt-line-end crlf|cr|lf|none]\n"
    "                       [--split-prompts] [--close-after-prompt]]\n"
    "                      [--standby] [--rspw 0|1|2] [--wake-after-ms MS] [--warm-up-ms MS]\n"
    "                      [--wake-on-lan [--mac MAC] [--wol-port N]] [--off-network-ms MS]\n"
    "                      [--inputs NAME,NAME...] [--input N] [--name TEXT] [--model TEXT]\n"
    "                      [--software TEXT] [--few-commands]\n"
    "  --port N               TCP port, 0 for any free one (default 10002)\n"
    "  --bind ADDR            IPv4 address to listen on (default 127.0.0.1)\n"
    "  --volume V             volume at start (default 20)\n"
    "  --max-volume M         highest volume that VOLM accepts (default 60)\n"
    "  --idle-timeout SECONDS close a connection idle this long, 0: never (default 180)\n"
    "  --login NAME           ask every connection for this login name first\n"
    "  --password-file FILE   the login's password: the file's first line; - reads it from stdin\n"
    "  --prompt-line-end END  what ends each prompt and answer of the login (default crlf)\n"
    "  --split-prompts        send each prompt and answer of the login in two writes\n"
    "  --close-after-prompt   close each connection right after its login prompt\n"
    "  --standby              start in standby\n"
    "  --rspw N               the power-on setting at start (default 2: in standby the TV takes\n"
    "                         connections and POWR1; 0 and 1: it refuses connections)\n"
    "  --wake-after-ms MS     time the TV takes to start after POWR1 or a magic packet, taking no\n"
    "                         connection meanwhile (default 0)\n"
    "  --warm-up-ms MS        time the TV takes once on after a start before it takes commands: it\n"
    "                         answers ERR to all but POWR?, POWR1 and POWR0 meanwhile (default 3000)\n"
    "  --off-network-ms MS    on SIGUSR1 the TV leaves the network for this long: its port refuses\n"
    "                         connections, the open ones are reset, magic packets are lost (default 0:\n"
    "                         SIGUSR1 does nothing)\n"
    "  --wake-on-lan          wake from standby on a magic packet over UDP on the address of --bind\n"
    "  --mac MAC              the TV's network address for the magic packet (default 02:4B:56:00:00:01)\n"
    "  --wol-port N           UDP port for the magic packet, 0 for any free one (default 9)\n"
    "  --inputs LIST          the external inputs, IAVD1 first, comma-separated, at most 8\n"
    "                         (default AV1,AV2,AV3,AV4,AV5,AV6,AV7,AV8)\n"
    "  --input N              the external input shown at the start, IAVDN; 0: the tuner (default 0)\n"
    "  --name TEXT            the TV's name that TVNM1 answers (default Kelvarin TV)\n"
    "  --model TEXT           the model that MNRD1 answers (default KV-SIM40)\n"
    "  --software TEXT        the software version that SWVN1 answers (default 1.00)\n"
    "  --few-commands         a model that understands only POWR1, MUTE0 and RCKY\n";

// Options with a value take the next argument whatever it looks like, and a repeated option
// replaces its earlier value. Any failure returns at once, so half-filled settings never reach the
// caller.
std::optional<ProgramOptions> ParseCommandLine(int argc, char** argv) {
    Options options;
    std::chrono::milliseconds offNetwork{0};
    // Set before the loop, so that --port and --warm-up-ms can replace them.
    options.port = kDefaultPort;
    options.model.warmUpTime = kDefaultWarmUp;
    LoginSetting login;
    bool loginAsked = false;
    bool passwordGiven = false;
    bool loginShaped = false;  // an option that only a login mode takes
    WakeOnLanSetting wakeOnLan{.port = kDefaultWakeOnLanPort};
    bool wakeOnLanAsked = false;
    bool wakeOnLanShaped = false;  // an option that only --wake-on-lan takes
    for (int i = 1; i < argc; ++i) {
        const std::string_view name = argv[i];
        // Kept apart from the plain flags below because these two also have to mark the login as
        // shaped.
        if (name == "--split-prompts" || name == "--close-after-prompt") {
            (name == "--split-prompts" ? login.splitPrompts : login.closeAfterPrompt) = true;
            loginShaped = true;
            continue;
        }
        // The options that stand alone; null means that the name needs a value or is unknown.
        bool* const flag = name == "--standby"        ? &options.standby
                           : name == "--few-commands" ? &options.model.fewCommands
                           : name == "--wake-on-lan"  ? &wakeOnLanAsked
                                                      : nullptr;
        if (flag != nullptr) {
            *flag = true;
            continue;
        }
        // Names are matched only further down, so an unknown option in last place also gets this
        // message.
        if (i + 1 >= argc) {
            std::fprintf(stderr, "kelvarin-tvsim: %s needs a value\n%s", argv[i], kUsage);
            return std::nullopt;
        }
        // From here on argv[i - 1] is the option's name and argv[i] its value, which the messages
        // below rely on.
        const std::string_view value = argv[++i];
        // Still empty after the chain of numeric options means a bad value, so a branch for any
        // other kind of option must continue before that test.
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
            // The file, or stdin for "-", is read here, while the rest of the command line is
            // still unparsed.
            const std::optional<std::string> text = name == "--password-file" ? FirstLine(value) : LineEnd(value);
            if (!text) {
                std::fprintf(stderr, "kelvarin-tvsim: bad value for %s: %s\n", argv[i - 1], argv[i]);
                return std::nullopt;
            }
            (name == "--password-file" ? login.password : login.lineEnd) = *text;
            // Both options pass here, so the flag may only be raised: --prompt-line-end after
            // --password-file must not clear it.
            passwordGiven = passwordGiven || name == "--password-file";
            loginShaped = true;
            continue;
        }
        if (name == "--name" || name == "--model" || name == "--software" || name == "--inputs" || name == "--mac") {
            // Decides for the three texts; --inputs and --mac replace it with the result of their
            // own parsers.
            bool good = IsReplyText(value);
            // Stored before the check, which does no harm: a bad value makes the function return
            // nothing below.
            if (name == "--name") options.model.name = value;
            if (name == "--model") options.model.model = value;
            if (name == "--software") options.model.software = value;
            if (name == "--inputs") {
                const auto inputs = InputList(value);
                good = inputs.has_value();
                if (good) options.model.inputs = *inputs;
            }
            if (name == "--mac") {
                const auto mac = ParseMac(value);
                good = mac.has_value();
                if (good) wakeOnLan.mac = *mac;
                wakeOnLanShaped = true;
            }
            if (!good) {
                std::fprintf(stderr, "kelvarin-tvsim: bad value for %s: %s\n", argv[i - 1], argv[i]);
                return std::nullopt;
            }
            continue;
        }
        if (name == "--port" || name == "--wol-port") {
            // The range makes the cast to uint16_t lossless.
            number = WholeNumber(value, 0, 65535);
            if (number) (name == "--port" ? options.port : wakeOnLan.port) = static_cast<uint16_t>(*number);
            wakeOnLanShaped = wakeOnLanShaped || name == "--wol-port";
        } else if (name == "--rspw") {
            number = WholeNumber(value, 0, 2);
            if (number) options.powerOnSetting = *number;
        } else if (name == "--wake-after-ms") {
            number = WholeNumber(value, 0, kMaxWakeAfterMs);
            if (number) options.model.startTime = std::chrono::milliseconds(*number);
        } else if (name == "--warm-up-ms" || name == "--off-network-ms") {
            number = WholeNumber(value, 0, kMaxWakeAfterMs);
            if (number) {
                (name == "--warm-up-ms" ? options.model.warmUpTime : offNetwork) = std::chrono::milliseconds(*number);
            }
        } else if (name == "--input") {
            // Only the highest number possible is checked here, as a later --inputs may still
            // change how many inputs there are.
            number = WholeNumber(value, 0, kLastAvInput);
            if (number) options.input = *number;
        } else if (name == "--volume") {
            number = WholeNumber(value, 0, 999);
            if (number) options.volume = *number;
        } else if (name == "--max-volume") {
            number = WholeNumber(value, 0, 999);
            if (number) options.maxVolume = *number;
        } else if (name == "--idle-timeout") {
            number = WholeNumber(value, 0, kMaxIdleSeconds);
            // At most 86,400 seconds, so the product of 86,400,000 fits a 32-bit int.
            if (number) options.idleTimeoutMs = *number * 1000;
        } else {
            std::fprintf(stderr, "kelvarin-tvsim: unknown option %s\n%s", argv[i - 1], kUsage);
            return std::nullopt;
        }
        // Reached by the numeric options alone; the branches above assign nothing when the number
        // is bad.
        if (!number) {
            std::fprintf(stderr, "kelvarin-tvsim: bad value for %s: %s\n", argv[i - 1], argv[i]);
            return std::nullopt;
        }
    }
    // Login options without --login would have no effect, so they are refused instead of being
    // ignored.
    if (loginShaped && !loginAsked) {
        std::fprintf(stderr, "kelvarin-tvsim: the login options need --login NAME\n%s", kUsage);
        return std::nullopt;
    }
    if (loginAsked && !passwordGiven) {
        std::fprintf(stderr, "kelvarin-tvsim: --login needs --password-file (a password is never an argument)\n");
        return std::nullopt;
    }
    // Copied only once name and password are both known to be given.
    if (loginAsked) options.login = login;
    if (wakeOnLanShaped && !wakeOnLanAsked) {
        std::fprintf(stderr, "kelvarin-tvsim: --mac and --wol-port need --wake-on-lan\n%s", kUsage);
        return std::nullopt;
    }
    if (wakeOnLanAsked) options.wakeOnLan = wakeOnLan;
    // Inputs count from 1 and 0 is the tuner, so a number equal to the size is still good: with
    // two inputs, 2 passes and 3 is refused.
    if (options.input > static_cast<int>(options.model.inputs.size())) {
        std::fprintf(stderr, "kelvarin-tvsim: there is no input %d of %zu\n", options.input,
                     options.model.inputs.size());
        return std::nullopt;
    }
    // Compared after the loop because either option may come first. Equal values pass. The
    // defaults take part too: with the starting volume of 20 that the usage gives, --max-volume 10
    // alone is refused.
    if (options.volume > options.maxVolume) {
        std::fprintf(stderr, "kelvarin-tvsim: the volume %d is above the maximum %d\n", options.volume,
                     options.maxVolume);
        return std::nullopt;
    }
    return ProgramOptions{.tv = options, .offNetwork = offNetwork};
}

}  // namespace kelvarin::tvsim
