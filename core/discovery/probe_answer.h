// Whether what a host sent on the IP-control port sounds like the TV: its login prompt, or a short line
// ended by CR in answer to the probe's query. A TV without a login says nothing until asked, so a line that
// comes unasked (a banner) is some other server's.
#pragma once

#include <string>
#include <string_view>

namespace kelvarin::discovery {

// The harmless query the probe sends to a host that greets with nothing: the model's name.
inline constexpr const char* kProbeQuery = "MNRD1   \r";

enum class ProbeAnswer { Incomplete, Tv, NotTv };

struct ProbeReading {
    ProbeAnswer answer = ProbeAnswer::Incomplete;
    std::string model;  // the query's answer when it gave one
};

// `queried`: the probe's query has gone out.
ProbeReading ReadProbeAnswer(std::string_view received, bool queried);

}  // namespace kelvarin::discovery
