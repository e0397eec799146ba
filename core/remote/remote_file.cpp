/*
 * Reads and writes the remote window's settings as "Name=value" lines. Parsing starts from the
 * defaults and replaces a field when its name turns up, so an empty text gives the defaults.
 * Formatting writes the known fields only; other lines of a file that was read are not carried
 * over.
 */
#include "core/remote/remote_file.h"

#include "core/commands/text_to_int16.h"
#include "core/link/frame.h"

namespace kelvarin {
namespace {

// A place a window can have: the range of a screen's pixels, which fits 16 bits with room to spare.
std::optional<int32_t> Coordinate(const std::string& value) {
    // Sixteen bits signed reach from -32768 to 32767, so places left of or above the main screen,
    // which are negative, fit too.
    const std::optional<int16_t> number = TextToInt16(value);
    return number ? std::optional<int32_t>(*number) : std::nullopt;
}

}  // namespace

RemoteFileContent ParseRemoteFile(const std::string& text) {
    RemoteFileContent content;
    std::optional<int32_t> left;
    std::optional<int32_t> top;
    std::size_t start = 0;
    while (start < text.size()) {
        // Either character ends a line, so CR LF yields an extra empty line, which is skipped
        // below for having no '='. Section headings drop out the same way.
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string name = line.substr(0, equals);
        // Only the first '=' splits, and nothing is trimmed: "Left =5" has the name "Left " and is
        // ignored.
        const std::string value = line.substr(equals + 1);
        // When a name is repeated the last line counts, and an unreadable later Left clears an
        // earlier good one.
        if (name == "Left") left = Coordinate(value);
        if (name == "Top") top = Coordinate(value);
        if (name == "OnTop") content.onTop = value == "1";
        if (name == "TVAddress") content.tvAddress = value;
        if (name == "TVMac") content.tvMac = ParseMacAddress(value);
        if (name == "WakePort") content.wakePort = ParsePort(value).value_or(kDefaultWakePort);
        if (name == "WakeBroadcast" && !value.empty()) content.wakeBroadcast = value;
    }
    // Half a position is no use, so one coordinate without the other leaves the place unset.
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
    // Address and hardware address are written as a pair or not at all, so an address with no
    // tvMac is lost on saving.
    if (content.tvMac) {
        text += "TVAddress=" + content.tvAddress + crlf + "TVMac=" + FormatMacAddress(*content.tvMac) + crlf;
    }
    text += "WakePort=" + std::to_string(content.wakePort) + crlf + "WakeBroadcast=" + content.wakeBroadcast + crlf;
    return text;
}

}  // namespace kelvarin
