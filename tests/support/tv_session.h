// A session whose settings point at a simulated TV on loopback, started in the tray.
#pragma once

#include <string>
#include <vector>

#include "tests/support/session.h"
#include "tools/tvsim/simulated_tv.h"

namespace kelvarin::testing {

struct TvSession : Session {
    tvsim::SimulatedTv tv;

    explicit TvSession(const std::string& mode = "TV", tvsim::Options options = {}) : tv(std::move(options)) {
        StartInTray("127.0.0.1", tv.Port(), mode);
        host.log.clear();
    }
    // What the user was told since the start, notices and message boxes alike, as "title: text".
    [[nodiscard]] std::vector<std::string> Notices() const { return host.Reports(); }
};

}  // namespace kelvarin::testing
