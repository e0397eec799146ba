// The TV's answer to one command frame, and what the command does to its state. No sockets here.
#pragma once

#include <string>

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

// `frame` is what came before the CR. Returns "OK\r", "ERR\r" or a value and CR; changes `state` only on "OK".
// In standby only POWR and RSPW are understood.
std::string AnswerCommand(const std::string& frame, TvState& state);

}  // namespace kelvarin::tvsim
