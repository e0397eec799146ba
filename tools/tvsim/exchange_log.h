// The lines that kelvarin-tvsim prints for each command and for what happens without one.
#pragma once

#include <string>

#include "tools/tvsim/simulated_tv.h"

namespace kelvarin::tvsim {

// Bytes in double quotes, CR as \r and other control bytes as \xNN.
std::string Quoted(const std::string& bytes);
// power on, RSPW 2, volume 20/60, mute off, input TV, channel TV 1, teletext off
std::string FormatState(const TvState& state);
// "POWR0   " -> "OK\r" | power off, RSPW 2, volume 20/60, ...; a remote key taken is named:
// "RCKY38  " -> "OK\r" (key 38, menu) | power on, ...
std::string FormatExchange(const Exchange& exchange);
// magic packet received: starting | power starting, RSPW 0, ...
std::string FormatEvent(const std::string& event, const TvState& state);

}  // namespace kelvarin::tvsim
