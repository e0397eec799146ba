// What the simulated TV remembers between commands.
#pragma once

#include <string>

namespace kelvarin::tvsim {

struct TvState {
    bool power = true;        // false: standby
    bool startingUp = false;  // in standby, told to start: on once the model's start time is over
    bool warmingUp = false;   // on after a start, taking only POWR until the model's warm-up time is over
    int volume = 20;
    int maxVolume = 60;  // VOLM accepts 0..maxVolume
    bool mute = false;
    std::string input = "TV";  // "TV" (analogue tuner), "DTV" (digital tuner) or the name of one of the model's inputs
    bool digital = false;      // channel mode of the last tuner chosen
    int analogueChannel = 1;
    int digitalChannel = 1;
    bool teletext = false;
    int powerOnMode = 2;  // RSPW: 2 allows POWR1 over IP, and connections in standby

    bool operator==(const TvState&) const = default;
};

}  // namespace kelvarin::tvsim
