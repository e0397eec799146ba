// The line that kelvarin-tvsim prints for each command.
#pragma once

#include <string>

#include "tools/tvsim/simulated_tv.h"

namespace kelvarin::tvsim {

// Bytes in double quotes, CR as \r and other control bytes as \xNN.
std::string Quoted(const std::string& bytes);
// "POWR0   " -> "OK\r" | power off, volume 20/60, mute off, input TV, channel TV 1
std::string FormatExchange(const Exchange& exchange);

}  // namespace kelvarin::tvsim
