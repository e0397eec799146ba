#include "core/settings/remote_file.h"

#include "core/commands/text_to_int16.h"
#include "core/follow/follow_pc_lines.h"
#include "core/link/frame.h"
#include "core/settings/item_reader.h"

namespace kelvarin {
namespace {

// A place a window can have: the range of a screen's pixels, which fits 16 bits with room to spare.
std::optional<int32_t> Coordinate(const std::string& value) {
    const std::optional<int16_t> number = TextToInt16(value);
    return number ? std::optional<int32_t>(*number) : std::nullopt;
}

}  // namespace

RemoteFileContent ParseRemoteFile(const std::string& text) {
    RemoteFileContent content;
    std::optional<int32_t> left;
    std::optional<int32_t> top;
    SettingsItemReader lines(text, ItemEnd::LineEnd);
    while (const std::optional<std::string> line = lines.Next()) {
        const std::optional<NamedValue> field = SplitNamedValue(*line);
        if (!field || ReadFollowPcLine(*field, content.follow)) continue;
        const std::string& name = field->name;
        const std::string& value = field->value;
        if (name == "Left") left = Coordinate(value);
        if (name == "Top") top = Coordinate(value);
        if (name == "OnTop") content.onTop = value == "1";
        if (name == "TVAddress") content.tvAddress = value;
        if (name == "TVMac") content.tvMac = ParseMacAddress(value);
        if (name == "WakePort") content.wakePort = ParsePort(value).value_or(kDefaultWakePort);
        if (name == "WakeBroadcast" && !value.empty()) content.wakeBroadcast = value;
    }
    if (left && top) content.place = Point{*left, *top};
    // A hardware address without the TV it belongs to wakes nothing.
    if (content.tvAddress.empty()) content.tvMac.reset();
    return content;
}

std::string FormatRemoteFile(const RemoteFileContent& content) {
    const char* crlf = "\r\n";
    std::string text = std::string("[Remote window]") + crlf;
    if (content.place) {
        text += "Left=" + std::to_string(content.place->x) + crlf + "Top=" + std::to_string(content.place->y) + crlf;
    }
    text += std::string("OnTop=") + (content.onTop ? "1" : "0") + crlf + crlf + "[Wake-up]" + crlf;
    if (content.tvMac) {
        text += "TVAddress=" + content.tvAddress + crlf + "TVMac=" + FormatMacAddress(*content.tvMac) + crlf;
    }
    text += "WakePort=" + std::to_string(content.wakePort) + crlf + "WakeBroadcast=" + content.wakeBroadcast + crlf;
    if (const std::string follow = FormatFollowPcLines(content.follow); !follow.empty()) text += crlf + follow;
    return text;
}

}  // namespace kelvarin
