/*
 * Turns exchanges and events of the simulated TV into single lines of printable text.
 * FormatExchange and FormatEvent both end their line with FormatState's summary, and
 * FormatExchange passes the raw bytes through Quoted first. The functions work on their arguments
 * alone and take no lock, so a caller that prints from several threads must keep its lines apart
 * itself.
 */
#include "tools/tvsim/exchange_log.h"

#include <string_view>

#include "tools/tvsim/remote_keys.h"
#include "tools/tvsim/tv_protocol.h"

namespace kelvarin::tvsim {
namespace {

const char* OnOff(bool on) { return on ? "on" : "off"; }

}  // namespace

std::string Quoted(const std::string& bytes) {
    std::string text = "\"";
    for (const char c : bytes) {
        // char may be signed: uncast, 0xE9 would be negative, and its shifted value would index
        // kHex out of range.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\r') {
            text += "\\r";
        } else if (c == '"' || c == '\\') {
            text += '\\';
            text += c;
        } else if (byte < 0x20 || byte >= 0x7F) {
            constexpr std::string_view kHex = "0123456789ABCDEF";
            text += "\\x";
            // High half first: a line feed, 0x0A, becomes \x0A.
            text += kHex[byte >> 4];
            text += kHex[byte & 0x0F];
        } else {
            text += c;
        }
    }
    return text + "\"";
}

std::string FormatState(const TvState& s) {
    // warmingUp is tested before power, so a TV with both set shows "warming up", not "on".
    const std::string power = s.warmingUp ? "warming up" : s.power ? "on" : s.startingUp ? "starting" : "off";
    const std::string channel =
        s.digital ? "DTV " + std::to_string(s.digitalChannel) : "TV " + std::to_string(s.analogueChannel);
    return "power " + power + ", RSPW " + std::to_string(s.powerOnMode) + ", volume " + std::to_string(s.volume) + "/" +
           std::to_string(s.maxVolume) + ", mute " + OnOff(s.mute) + ", input " + s.input + ", channel " + channel +
           ", teletext " + OnOff(s.teletext);
}

std::string FormatExchange(const Exchange& exchange) {
    std::string line = Quoted(exchange.command) + " -> " +
                       (exchange.reply.empty() ? std::string("(no answer)") : Quoted(exchange.reply));
    const auto key = RemoteKeyIn(exchange.command);
    // The reply must match exactly, so a refused or unanswered key gets no note.
    if (key && exchange.reply == "OK\r") {
        const std::string name = RemoteKeyName(*key);
        line += " (key " + std::to_string(*key) + (name.empty() ? "" : ", " + name) + ")";
    }
    return line + " | " + FormatState(exchange.state);
}

std::string FormatEvent(const std::string& event, const TvState& state) { return event + " | " + FormatState(state); }

}  // namespace kelvarin::tvsim
