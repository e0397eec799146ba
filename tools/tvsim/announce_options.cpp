/*
 * Picks the announcing options out of the command line before the TV's own options are read.
 * TakeAnnounceOptions walks the arguments and offers each one, with the argument after it, to
 * TakeOption, which checks the value and writes it into the caller's AnnounceRequest. What
 * TakeOption does not know goes, in its old order, into the list that is returned. A bad value
 * ends the walk with a message and no list, and the request then still holds what was taken before
 * it.
 */
#include "tools/tvsim/announce_options.h"

#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace kelvarin::tvsim {
namespace {

// The whole text must be a number within low and high, both included. from_chars skips no spaces
// and takes no plus sign, and the check of end refuses a tail, so "12x" fails although 12 was
// read. An empty text or one too large for an int comes back as an error.
std::optional<int> Number(std::string_view text, int low, int high) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) return std::nullopt;
    return value;
}

// Words are matched exactly, case included, and are the ones that kAnnounceUsage lists, so a new
// behaviour needs a line in both places.
std::optional<DescriptionBehaviour> Description(std::string_view name) {
    if (name == "normal") return DescriptionBehaviour::Normal;
    if (name == "slow") return DescriptionBehaviour::Slow;
    if (name == "broken") return DescriptionBehaviour::BrokenXml;
    if (name == "drip") return DescriptionBehaviour::Drip;
    if (name == "huge") return DescriptionBehaviour::Huge;
    if (name == "redirect") return DescriptionBehaviour::Redirect;
    return std::nullopt;
}

// A list apart from Description's: "flood" and "malformed" are good only here, "slow" only there,
// since a late reply is asked for with --reply-delay.
std::optional<ReplyBehaviour> Reply(std::string_view name) {
    if (name == "normal") return ReplyBehaviour::Normal;
    if (name == "huge") return ReplyBehaviour::Huge;
    if (name == "malformed") return ReplyBehaviour::Malformed;
    if (name == "flood") return ReplyBehaviour::Flood;
    return std::nullopt;
}

// The text options: each sets one string.
std::string* TextOption(std::string_view name, AnnounceOptions& options) {
    // The pointer leads into the caller's options, so writing through it sets the field itself.
    // These texts are taken without any check.
    if (name == "--manufacturer") return &options.device.manufacturer;
    if (name == "--udn") return &options.device.udn;
    if (name == "--device-type") return &options.device.deviceType;
    if (name == "--ssdp-group") return &options.ssdp.group;
    if (name == "--redirect-to") return &options.description.redirectTo;
    return nullptr;
}

// Tells the caller how far to move: No keeps the argument for others, Yes skips its value too, and
// BadValue ends the parsing.
enum class OptionTaken { No, Yes, BadValue };

// One of the options with a value.
OptionTaken TakeOption(std::string_view name, std::string_view value, AnnounceRequest& request) {
    AnnounceOptions& options = request.options;
    bool good = true;
    if (std::string* text = TextOption(name, options)) {
        *text = value;
    } else if (name == "--location") {
        // Left unset, the location makes Announcement fall back on the URL of its own description
        // server.
        options.ssdp.location = std::string(value);
    } else if (name == "--description") {
        const std::optional<DescriptionBehaviour> behaviour = Description(value);
        good = behaviour.has_value();
        // The fallback only keeps value_or from reading an empty optional; good is false then, and
        // the caller gives up on BadValue.
        options.description.behaviour = behaviour.value_or(DescriptionBehaviour::Normal);
    } else if (name == "--ssdp-reply") {
        const std::optional<ReplyBehaviour> behaviour = Reply(value);
        good = behaviour.has_value();
        options.ssdp.behaviour = behaviour.value_or(ReplyBehaviour::Normal);
    } else if (name == "--description-port" || name == "--ssdp-port") {
        // "0" is good for --description-port, where it means an ephemeral port, and bad for
        // --ssdp-port, which starts at 1. The upper limit makes the cast to uint16_t lossless.
        const std::optional<int> port = Number(value, name == "--ssdp-port" ? 1 : 0, 65535);
        good = port.has_value();
        (name == "--ssdp-port" ? options.ssdp.port : options.descriptionPort) = static_cast<uint16_t>(port.value_or(0));
    } else if (name == "--description-delay" || name == "--reply-delay") {
        // At most ten minutes, in milliseconds.
        const std::optional<int> ms = Number(value, 0, 600000);
        good = ms.has_value();
        (name == "--reply-delay" ? options.ssdp.replyDelay : options.description.delay) =
            std::chrono::milliseconds(ms.value_or(0));
    } else {
        // Returns before request.on is set, so an option of the TV's own does not turn announcing
        // on.
        return OptionTaken::No;
    }
    request.on = true;
    return good ? OptionTaken::Yes : OptionTaken::BadValue;
}

}  // namespace

// Has no "usage:" heading and is indented like the option lines of kUsage, so it reads as a
// continuation of that text.
const char* const kAnnounceUsage =
    "                      [--announce] [--manufacturer TEXT] [--udn UUID] [--device-type URN]\n"
    "                      [--description-port N] [--ssdp-group ADDR] [--ssdp-port N]\n"
    "                      [--description normal|slow|broken|drip|huge|redirect] [--description-delay MS]\n"
    "                      [--redirect-to URL] [--ssdp-reply normal|huge|malformed|flood] [--location URL]\n"
    "                      [--reply-delay MS]\n"
    "  --announce             answer SSDP searches and serve the TV's description, with the name and model\n"
    "                         of --name and --model (any option below turns it on too)\n"
    "  --manufacturer, --udn, --device-type  what else the description says\n"
    "  --description-port N   the description's HTTP port (default: any free one)\n"
    "  --ssdp-group ADDR, --ssdp-port N  where searches are heard (default 239.255.255.250, 1900)\n"
    "  --description HOW      serve it as it should be, late, cut off, byte by byte, as 100 MB, or redirected\n"
    "  --description-delay MS how late a slow description comes (default 1000)\n"
    "  --redirect-to URL      where the redirect points\n"
    "  --ssdp-reply HOW       answer searches normally, with 64 KB, with malformed headers, or with 100\n"
    "                         replies, each with a LOCATION of its own\n"
    "  --location URL         the LOCATION given instead of the description's own\n"
    "  --reply-delay MS       answer searches this late (default 0)\n";

std::optional<std::vector<char*>> TakeAnnounceOptions(int argc, char** argv, AnnounceRequest& request) {
    // Holds argv's own pointers, not copies, and has no closing null pointer: its size is the new
    // argument count. argv[0] is read without a look at argc.
    std::vector<char*> rest = {argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string_view name = argv[i];
        if (name == "--announce") {
            request.on = true;
            continue;
        }
        // An announcing option that stands last has no value to take, so it falls through and
        // stays among the rest.
        if (i + 1 < argc) {
            const OptionTaken taken = TakeOption(name, argv[i + 1], request);
            if (taken == OptionTaken::BadValue) {
                std::fprintf(stderr, "kelvarin-tvsim: bad value for %s: %s\n", argv[i], argv[i + 1]);
                return std::nullopt;
            }
            if (taken == OptionTaken::Yes) {
                ++i;
                continue;
            }
        }
        // Only this argument is kept, and its value gets a turn of its own. With --port 5000 --udn
        // X the rest becomes argv[0], --port, 5000.
        rest.push_back(argv[i]);
    }
    return rest;
}

}  // namespace kelvarin::tvsim
