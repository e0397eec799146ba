#include "tools/tvsim/announce_options.h"

#include <charconv>
#include <optional>
#include <string>

namespace kelvarin::tvsim {
namespace {

std::optional<int> Number(std::string_view text, int low, int high) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) return std::nullopt;
    return value;
}

std::optional<DescriptionBehaviour> Description(std::string_view name) {
    if (name == "normal") return DescriptionBehaviour::Normal;
    if (name == "slow") return DescriptionBehaviour::Slow;
    if (name == "broken") return DescriptionBehaviour::BrokenXml;
    if (name == "drip") return DescriptionBehaviour::Drip;
    if (name == "huge") return DescriptionBehaviour::Huge;
    if (name == "redirect") return DescriptionBehaviour::Redirect;
    return std::nullopt;
}

std::optional<ReplyBehaviour> Reply(std::string_view name) {
    if (name == "normal") return ReplyBehaviour::Normal;
    if (name == "huge") return ReplyBehaviour::Huge;
    if (name == "malformed") return ReplyBehaviour::Malformed;
    return std::nullopt;
}

// The text options: each sets one string.
std::string* TextOption(std::string_view name, AnnounceOptions& options) {
    if (name == "--name") return &options.device.friendlyName;
    if (name == "--model") return &options.device.modelName;
    if (name == "--manufacturer") return &options.device.manufacturer;
    if (name == "--udn") return &options.device.udn;
    if (name == "--device-type") return &options.device.deviceType;
    if (name == "--ssdp-group") return &options.ssdp.group;
    if (name == "--redirect-to") return &options.description.redirectTo;
    return nullptr;
}

}  // namespace

const char* const kAnnounceUsage =
    "                      [--announce] [--name TEXT] [--model TEXT] [--manufacturer TEXT] [--udn UUID]\n"
    "                      [--device-type URN] [--description-port N] [--ssdp-group ADDR] [--ssdp-port N]\n"
    "                      [--description normal|slow|broken|drip|huge|redirect] [--description-delay MS]\n"
    "                      [--redirect-to URL] [--ssdp-reply normal|huge|malformed] [--location URL]\n"
    "                      [--reply-delay MS]\n"
    "  --announce             answer SSDP searches and serve the TV's description (any option below does too)\n"
    "  --name, --model, --manufacturer, --udn, --device-type  what the description says\n"
    "  --description-port N   the description's HTTP port (default: any free one)\n"
    "  --ssdp-group ADDR, --ssdp-port N  where searches are heard (default 239.255.255.250, 1900)\n"
    "  --description HOW      serve it as it should be, late, cut off, byte by byte, as 100 MB, or redirected\n"
    "  --description-delay MS how late a slow description comes (default 1000)\n"
    "  --redirect-to URL      where the redirect points\n"
    "  --ssdp-reply HOW       answer searches normally, with 64 KB, or with malformed headers\n"
    "  --location URL         the LOCATION given instead of the description's own\n"
    "  --reply-delay MS       answer searches this late (default 0)\n";

bool TakeAnnounceFlag(std::string_view name, AnnounceRequest& request) {
    if (name != "--announce") return false;
    request.on = true;
    return true;
}

OptionTaken TakeAnnounceOption(std::string_view name, std::string_view value, AnnounceRequest& request) {
    AnnounceOptions& options = request.options;
    bool good = true;
    if (std::string* text = TextOption(name, options)) {
        *text = value;
    } else if (name == "--location") {
        options.ssdp.location = std::string(value);
    } else if (name == "--description") {
        const std::optional<DescriptionBehaviour> behaviour = Description(value);
        good = behaviour.has_value();
        options.description.behaviour = behaviour.value_or(DescriptionBehaviour::Normal);
    } else if (name == "--ssdp-reply") {
        const std::optional<ReplyBehaviour> behaviour = Reply(value);
        good = behaviour.has_value();
        options.ssdp.behaviour = behaviour.value_or(ReplyBehaviour::Normal);
    } else if (name == "--description-port" || name == "--ssdp-port") {
        const std::optional<int> port = Number(value, name == "--ssdp-port" ? 1 : 0, 65535);
        good = port.has_value();
        (name == "--ssdp-port" ? options.ssdp.port : options.descriptionPort) = static_cast<uint16_t>(port.value_or(0));
    } else if (name == "--description-delay" || name == "--reply-delay") {
        const std::optional<int> ms = Number(value, 0, 600000);
        good = ms.has_value();
        (name == "--reply-delay" ? options.ssdp.replyDelay : options.description.delay) =
            std::chrono::milliseconds(ms.value_or(0));
    } else {
        return OptionTaken::No;
    }
    request.on = true;
    return good ? OptionTaken::Yes : OptionTaken::BadValue;
}

}  // namespace kelvarin::tvsim
