#include "tools/tvsim/exchange_log.h"

#include <string_view>

namespace kelvarin::tvsim {
namespace {

const char* OnOff(bool on) { return on ? "on" : "off"; }

}  // namespace

std::string Quoted(const std::string& bytes) {
    std::string text = "\"";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\r') {
            text += "\\r";
        } else if (c == '"' || c == '\\') {
            text += '\\';
            text += c;
        } else if (byte < 0x20 || byte >= 0x7F) {
            constexpr std::string_view kHex = "0123456789ABCDEF";
            text += "\\x";
            text += kHex[byte >> 4];
            text += kHex[byte & 0x0F];
        } else {
            text += c;
        }
    }
    return text + "\"";
}

std::string FormatExchange(const Exchange& exchange) {
    const TvState& s = exchange.state;
    const std::string reply = exchange.reply.empty() ? "(no answer)" : Quoted(exchange.reply);
    const std::string channel =
        s.digital ? "DTV " + std::to_string(s.digitalChannel) : "TV " + std::to_string(s.analogueChannel);
    return Quoted(exchange.command) + " -> " + reply + " | power " + OnOff(s.power) + ", volume " +
           std::to_string(s.volume) + "/" + std::to_string(s.maxVolume) + ", mute " + OnOff(s.mute) + ", input " +
           s.input + ", channel " + channel + ", teletext " + OnOff(s.teletext);
}

}  // namespace kelvarin::tvsim
