/*
 * Turns each finished exchange into the values and the note that make up the status line. A query
 * is judged by what the reply holds, while a command counts only on "OK", and then its own
 * parameter becomes the new value. A refused command leaves the values as they were.
 */
#include "core/remote/remote_status.h"

#include <optional>

#include "core/commands/text_to_int16.h"
#include "core/remote/remote_buttons.h"

namespace kelvarin {
namespace {

constexpr const char* kNoAnswer = "no answer";
constexpr const char* kNetworkPowerOnAllowed =
    "Turning on over the network is allowed: the TV uses more power in standby";

std::string Trimmed(const std::string& text) {
    const std::size_t start = text.find_first_not_of(" \r\n");
    if (start == std::string::npos) return {};
    return text.substr(start, text.find_last_not_of(" \r\n") - start + 1);
}

bool IsQuery(const std::string& parameter) { return !parameter.empty() && parameter.find('?') != std::string::npos; }

std::optional<int> NumberIn(const std::string& text, int low, int high) {
    const std::optional<int16_t> value = TextToInt16(text);
    if (!value || *value < low || *value > high) return std::nullopt;
    return *value;
}

std::string VolumeText(const std::string& text) {
    const std::optional<int> volume = NumberIn(text, 0, 100);
    return volume ? std::to_string(*volume) : kUnknown;
}

// The input of that number as the input buttons name it.
std::string InputName(const std::string& number) {
    // Built without padding, so the table's commands are trimmed before they are compared. A
    // number that matches no button still gets a name: 12 would become "input 12".
    const std::string command = "IAVD" + number;
    for (const RemoteButton& button : RemoteButtonTable()) {
        const Action* action = FindAction(button.action);
        if (action->kind == ActionKind::Send && Trimmed(action->command) == command) return button.caption;
    }
    return "input " + number;
}

}  // namespace

bool RemoteStatus::ExchangeEnded(const ExchangeRecord& record) {
    const std::string before = Text();
    // Cleared after the old text is taken, so a note that disappears counts as a change too.
    note_.clear();
    // "VOLM25  " splits into VOLM and 25. The command needs at least four characters, as substr(4)
    // throws on a shorter one.
    const std::string word = record.command.substr(0, 4);
    const std::string parameter = Trimmed(record.command.substr(4));
    const std::string reply = Trimmed(record.reply);
    if (!record.reached) {
        // Volume and input keep their last values; only the power is in doubt.
        power_ = kNoAnswer;
    } else if (IsQuery(parameter)) {
        // ERR, or nothing usable: the TV does not tell, and that is all it costs.
        if (word == "POWR") power_ = reply == "1" ? "on" : reply == "0" ? "standby" : kUnknown;
        if (word == "VOLM") volume_ = VolumeText(reply);
        if (word == "IAVD") input_ = NumberIn(reply, 1, 99) ? InputName(reply) : kUnknown;
    } else if (reply == "OK") {
        if (word == "POWR") power_ = parameter == "1" ? "on" : "standby";
        if (word == "VOLM") volume_ = VolumeText(parameter);
        if (word == "IAVD") input_ = InputName(parameter);
        if (word == "ITVD") input_ = "TV";
        if (word == "IDTV") input_ = "DTV";
        // The "OK" does not tell which input is shown now, so the old name cannot stay.
        if (word == "ITGD") input_ = kUnknown;
        if (word == "RSPW" && parameter == "2") note_ = kNetworkPowerOnAllowed;
    }
    return Text() != before;
}

std::string RemoteStatus::Text() const {
    std::string text = "Power: " + power_ + "; Volume: " + volume_ + "; Input: " + input_;
    if (!note_.empty()) text += ". " + note_ + ".";
    return text;
}

}  // namespace kelvarin
