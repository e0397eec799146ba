// The TV's answer to one command frame, and what the command does to its state. No sockets here.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "tools/tvsim/tv_model.h"
#include "tools/tvsim/tv_state.h"

namespace kelvarin::tvsim {

inline constexpr int kFirstAnalogueChannel = 1;
inline constexpr int kLastAnalogueChannel = 135;
inline constexpr int kFirstDigitalChannel = 1;
inline constexpr int kLastDigitalChannel = 9999;
inline constexpr int kLastAvInput = 8;
inline constexpr int kLastRemoteKey = 61;
inline constexpr int kRemoteKeyVolumeDown = 32;
inline constexpr int kRemoteKeyVolumeUp = 33;
inline constexpr std::string_view kProtocolVersion = "0100";  // IPPV1

// `frame` is what came before the CR. Returns "OK\r", "ERR\r" or a value and CR; changes `state` only on "OK".
// In standby (also while starting) only POWR and RSPW are understood; while warming up only POWR.
std::string AnswerCommand(const std::string& frame, const TvModel& model, TvState& state);

// What POWR1 and a magic packet do in standby: on at once, or starting when the model takes time to start.
void StartUp(const TvModel& model, TvState& state);
// The end of the model's start time: on, and warming up when the model takes time for that.
void FinishStartUp(const TvModel& model, TvState& state);

// New connections are taken while the TV is on, and in standby when RSPW2 allows turning it on over IP;
// never while it starts.
bool AcceptsConnections(const TvState& state);

// The key of a well-formed RCKY frame; none for any other frame.
std::optional<int> RemoteKeyIn(std::string_view frame);

}  // namespace kelvarin::tvsim
