// What kind of TV is simulated: fixed when it starts, the same for every connection.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace kelvarin::tvsim {

struct TvModel {
    // IAVDn selects inputs[n - 1]; ITGD goes TV, DTV, then these in order. At most kLastAvInput names.
    std::vector<std::string> inputs = {"AV1", "AV2", "AV3", "AV4", "AV5", "AV6", "AV7", "AV8"};
    std::string name = "Kelvarin TV";  // TVNM1
    std::string model = "KV-SIM40";    // MNRD1
    std::string software = "1.00";     // SWVN1
    // Like some 2015 models: only POWR1, MUTE0 and RCKY are understood; everything else, queries included, is ERR.
    bool fewCommands = false;
    // How long the TV takes to start after POWR1 or a magic packet in standby; it accepts no connection meanwhile.
    std::chrono::milliseconds startTime{0};
    // How long the TV warms up once on after a start: it takes connections but answers ERR to all but POWR?
    // (1), POWR1 and POWR0, as the TVs do for some seconds after they turn on.
    std::chrono::milliseconds warmUpTime{0};
};

}  // namespace kelvarin::tvsim
