/*
 * Turns one command frame into the TV's reply and the state that follows from it. AnswerCommand
 * splits the frame into a four-character word and a four-character parameter, checks whether the
 * TV takes that word now, and looks up a handler in kCommands. The handler works on a copy of the
 * TvState, which is kept only when the reply is OK. StartUp and FinishStartUp move the TV from
 * standby to on, and AcceptsConnections derives from the same flags whether the port is open. No
 * clock or lock is used here, so timing and exclusive access to the state are up to the caller.
 */
#include "tools/tvsim/tv_protocol.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

namespace kelvarin::tvsim {
namespace {

// AnswerCommand compares replies with this exact text to decide whether a state change is kept.
const std::string kOk = "OK\r";
const std::string kErr = "ERR\r";
// Four characters of word and four of parameter; the CR is not counted.
constexpr std::size_t kFrameLength = 8;
constexpr std::size_t kWordLength = 4;

// The parameter is left-aligned and filled with spaces: `body` characters, then only spaces.
bool FilledWithSpaces(std::string_view param, std::size_t body) {
    // Zero means that the parameter does not start with what was looked for, so a blank one is
    // neither a query nor a number.
    if (body == 0) return false;
    return body >= param.size() || param.substr(body).find_first_not_of(' ') == std::string_view::npos;
}

// "?", "??", "???" or "????", filled with spaces: clients are seen sending all of them.
bool IsQuery(std::string_view param) { return FilledWithSpaces(param, param.find_first_not_of('?')); }

// Nothing, or the "0" that some manuals show for commands without a value.
bool IsNoValue(std::string_view param) { return param == "    " || param == "0   "; }

// A decimal number of 1..maxDigits digits, filled with spaces.
std::optional<int> Number(std::string_view param, std::size_t maxDigits) {
    // "20  " gives 2 digits; "1234" gives npos, which min turns into 4.
    const std::size_t digits = std::min(param.find_first_not_of("0123456789"), param.size());
    if (digits > maxDigits || !FilledWithSpaces(param, digits)) return std::nullopt;
    int value = 0;
    // Cannot overflow, as callers allow at most four digits. Leading zeros are accepted: "020 " is
    // 20.
    for (const char c : param.substr(0, digits)) value = value * 10 + (c - '0');
    return value;
}

std::optional<int> NumberIn(std::string_view param, std::size_t maxDigits, int low, int high) {
    const auto value = Number(param, maxDigits);
    if (!value || *value < low || *value > high) return std::nullopt;
    return value;
}

std::string Value(int value) { return std::to_string(value) + "\r"; }

// Meant for steps of one: an overshoot lands on the opposite end, however large it was.
int Wrap(int value, int low, int high) {
    if (value > high) return low;
    if (value < low) return high;
    return value;
}

void SelectAnalogue(TvState& s) {
    s.input = "TV";
    s.digital = false;
}

void SelectDigital(TvState& s) {
    s.input = "DTV";
    s.digital = true;
}

// The query answers 0 while the TV is still starting, because power is set only by FinishStartUp.
// Switching off also cancels a start or a warm-up.
std::string Power(std::string_view p, const TvModel& m, TvState& s) {
    if (IsQuery(p)) return Value(s.power ? 1 : 0);
    if (p == "0   ") {
        s.power = false;
        s.startingUp = false;
        s.warmingUp = false;
        return kOk;
    }
    if (p != "1   ") return kErr;
    // Tested before the RSPW mode, so a repeated POWR1 gets OK in any mode and does not begin a
    // second start.
    if (s.power || s.startingUp) return kOk;
    if (s.powerOnMode != 2) return kErr;
    StartUp(m, s);
    return kOk;
}

std::string PowerOnMode(std::string_view p, TvState& s) {
    if (IsQuery(p)) return Value(s.powerOnMode);
    const auto mode = NumberIn(p, 1, 0, 2);
    if (!mode) return kErr;
    s.powerOnMode = *mode;
    return kOk;
}

std::string Volume(std::string_view p, TvState& s) {
    if (IsQuery(p)) return Value(s.volume);
    // The limit comes from the state: with maxVolume 60, "60  " is taken and "61  " is ERR.
    const auto volume = NumberIn(p, 3, 0, s.maxVolume);
    if (!volume) return kErr;
    s.volume = *volume;
    return kOk;
}

std::string Mute(std::string_view p, TvState& s) {
    // Answers 1 for muted and 2 for not muted, the same numbers that set them.
    if (IsQuery(p)) return Value(s.mute ? 1 : 2);
    const auto mode = NumberIn(p, 1, 0, 2);
    if (!mode) return kErr;
    // 0 toggles, 1 mutes, 2 unmutes.
    s.mute = *mode == 0 ? !s.mute : *mode == 1;
    return kOk;
}

std::string AnalogueTuner(std::string_view p, TvState& s) {
    if (!IsNoValue(p)) return kErr;
    SelectAnalogue(s);
    return kOk;
}

std::string DigitalTuner(std::string_view p, TvState& s) {
    if (!IsNoValue(p)) return kErr;
    SelectDigital(s);
    return kOk;
}

std::string AvInput(std::string_view p, const TvModel& m, TvState& s) {
    if (IsQuery(p)) {
        const auto current = std::ranges::find(m.inputs, s.input);
        // ERR while a tuner is shown, since its name is not among the inputs. With the default
        // names, "AV3" is at index 2 and answers 3.
        return current == m.inputs.end() ? kErr : Value(static_cast<int>(current - m.inputs.begin()) + 1);
    }
    // One digit only, and an empty input list makes the range 1..0, which refuses every number.
    const auto input = NumberIn(p, 1, 1, static_cast<int>(m.inputs.size()));
    if (!input) return kErr;
    // The digital flag is left alone, so it still tells which tuner was selected last.
    s.input = m.inputs[static_cast<std::size_t>(*input - 1)];
    return kOk;
}

// TV, DTV, the model's inputs, then TV again.
std::string ToggleInput(std::string_view p, const TvModel& m, TvState& s) {
    if (!IsNoValue(p)) return kErr;
    if (s.input == "TV") {
        SelectDigital(s);
        return kOk;
    }
    const auto current = std::ranges::find(m.inputs, s.input);
    // DTV, or a name not in the list, goes on to the first input. The end is reached after the
    // last input or when the list is empty, and then the analogue tuner follows.
    const auto next = s.input == "DTV" || current == m.inputs.end() ? m.inputs.begin() : current + 1;
    if (next == m.inputs.end()) {
        SelectAnalogue(s);
    } else {
        s.input = *next;
    }
    return kOk;
}

// The channel keys act on their own tuner and switch to it.
std::string StepAnalogue(std::string_view p, TvState& s, int step) {
    if (!IsNoValue(p)) return kErr;
    // The step starts from the stored channel even when another source is shown.
    s.analogueChannel = Wrap(s.analogueChannel + step, kFirstAnalogueChannel, kLastAnalogueChannel);
    SelectAnalogue(s);
    return kOk;
}

std::string StepDigital(std::string_view p, TvState& s, int step) {
    if (!IsNoValue(p)) return kErr;
    s.digitalChannel = Wrap(s.digitalChannel + step, kFirstDigitalChannel, kLastDigitalChannel);
    SelectDigital(s);
    return kOk;
}

std::string AnalogueChannel(std::string_view p, TvState& s) {
    if (IsQuery(p)) return Value(s.analogueChannel);
    const auto channel = NumberIn(p, 3, kFirstAnalogueChannel, kLastAnalogueChannel);
    if (!channel) return kErr;
    s.analogueChannel = *channel;
    SelectAnalogue(s);
    return kOk;
}

std::string DigitalChannel(std::string_view p, TvState& s) {
    if (IsQuery(p)) return Value(s.digitalChannel);
    // Always four digits.
    const auto channel = Number(p, 4);
    // Number alone would take "12  "; refusing spaces leaves "0012" as the only way to write
    // channel 12.
    if (!channel || p.find(' ') != std::string_view::npos || *channel < kFirstDigitalChannel) return kErr;
    s.digitalChannel = *channel;
    SelectDigital(s);
    return kOk;
}

std::string Teletext(std::string_view p, TvState& s) {
    if (IsQuery(p)) return Value(s.teletext ? 1 : 0);
    const auto on = NumberIn(p, 1, 0, 1);
    if (!on) return kErr;
    s.teletext = *on == 1;
    return kOk;
}

std::string RemoteKey(std::string_view p, TvState& s) {
    const auto key = NumberIn(p, 2, 0, kLastRemoteKey);
    if (!key) return kErr;
    // The volume keys stop at 0 and maxVolume and still answer OK. Other keys in range are
    // accepted without changing the state.
    if (*key == kRemoteKeyVolumeDown && s.volume > 0) --s.volume;
    if (*key == kRemoteKeyVolumeUp && s.volume < s.maxVolume) ++s.volume;
    return kOk;
}

// TVNM1, MNRD1, SWVN1, IPPV1.
std::string Identity(std::string_view p, std::string_view value) {
    return p == "1   " ? std::string(value) + "\r" : kErr;
}

using Answer = std::string (*)(std::string_view param, const TvModel& model, TvState& state);

// `inStandby` marks words answered while power is off, which includes the time the TV is starting.
struct Command {
    std::string_view word;
    bool inStandby;
    Answer answer;
};

// The answers that need no more than the parameter and the state.
template <std::string (*answer)(std::string_view, TvState&)>
std::string StateOnly(std::string_view p, const TvModel&, TvState& s) {
    return answer(p, s);
}

// A new handler must return exactly kOk for its change to last; with any other reply its work on
// the state is dropped.
const std::array kCommands = {
    Command{"POWR", true, Power},
    Command{"RSPW", true, StateOnly<PowerOnMode>},
    Command{"VOLM", false, StateOnly<Volume>},
    Command{"MUTE", false, StateOnly<Mute>},
    Command{"ITVD", false, StateOnly<AnalogueTuner>},
    Command{"IDTV", false, StateOnly<DigitalTuner>},
    Command{"IAVD", false, AvInput},
    Command{"ITGD", false, ToggleInput},
    Command{"CHUP", false, [](std::string_view p, const TvModel&, TvState& s) { return StepAnalogue(p, s, +1); }},
    Command{"CHDW", false, [](std::string_view p, const TvModel&, TvState& s) { return StepAnalogue(p, s, -1); }},
    Command{"DTUP", false, [](std::string_view p, const TvModel&, TvState& s) { return StepDigital(p, s, +1); }},
    Command{"DTDW", false, [](std::string_view p, const TvModel&, TvState& s) { return StepDigital(p, s, -1); }},
    Command{"DCCH", false, StateOnly<AnalogueChannel>},
    Command{"DTVD", false, StateOnly<DigitalChannel>},
    Command{"TEXT", false, StateOnly<Teletext>},
    Command{"RCKY", false, StateOnly<RemoteKey>},
    Command{"TVNM", false, [](std::string_view p, const TvModel& m, TvState&) { return Identity(p, m.name); }},
    Command{"MNRD", false, [](std::string_view p, const TvModel& m, TvState&) { return Identity(p, m.model); }},
    Command{"SWVN", false, [](std::string_view p, const TvModel& m, TvState&) { return Identity(p, m.software); }},
    Command{"IPPV", false, [](std::string_view p, const TvModel&, TvState&) { return Identity(p, kProtocolVersion); }},
};

// What the few-commands models understand; everything else is ERR.
bool FewCommandsKnow(std::string_view frame) {
    return frame == "POWR1   " || frame == "MUTE0   " || frame.starts_with("RCKY");
}

}  // namespace

std::string AnswerCommand(const std::string& frame, const TvModel& model, TvState& state) {
    if (frame.size() != kFrameLength) return kErr;
    if (model.fewCommands && !FewCommandsKnow(frame)) return kErr;
    const std::string_view word = std::string_view(frame).substr(0, kWordLength);
    const std::string_view param = std::string_view(frame).substr(kWordLength);
    for (const Command& command : kCommands) {
        if (command.word != word) continue;
        if (!state.power && !command.inStandby) return kErr;
        // RSPW is refused here too, although standby allows it.
        if (state.warmingUp && word != "POWR") return kErr;
        // Work on a copy so that a rejected command leaves no trace.
        TvState changed = state;
        std::string reply = command.answer(param, model, changed);
        // Queries answer with a value, so they never write the state back.
        if (reply == kOk) state = changed;
        return reply;
    }
    return kErr;
}

// With a start time set, this only marks the start as under way, and FinishStartUp has to be
// called when the time is over. With none, the TV is on at return. Calling it on a TV that is on
// does nothing.
void StartUp(const TvModel& model, TvState& state) {
    if (state.power) return;
    if (model.startTime.count() > 0) {
        state.startingUp = true;
    } else {
        FinishStartUp(model, state);
    }
}

void FinishStartUp(const TvModel& model, TvState& state) {
    state.power = true;
    state.startingUp = false;
    // Set only when the model has a warm-up time; the flag then stays until POWR0 or until the
    // caller clears it.
    state.warmingUp = model.warmUpTime.count() > 0;
}

// In standby with RSPW2 the port is open, closes once POWR1 begins a timed start, and opens again
// when power is set.
bool AcceptsConnections(const TvState& state) { return state.power || (!state.startingUp && state.powerOnMode == 2); }

// Reads the key by the same rule as RemoteKey but changes nothing and ignores whether the TV would
// take it now. "RCKY05  " and "RCKY5   " give the same key.
std::optional<int> RemoteKeyIn(std::string_view frame) {
    if (frame.size() != kFrameLength || !frame.starts_with("RCKY")) return std::nullopt;
    return NumberIn(frame.substr(kWordLength), 2, 0, kLastRemoteKey);
}

}  // namespace kelvarin::tvsim
