/*
 * Turns the interfaces searched into a flat list of addresses to try, leaving out public ones and
 * dropping repeats where subnets overlap.
 */
#include "core/discovery/probe_plan.h"

#include <algorithm>
#include <unordered_set>

namespace kelvarin::discovery {
namespace {

bool MayProbe(const net::LocalInterface& interface) {
    if (IsLoopback(interface.address)) return interface.loopback;
    return IsPrivate(interface.address) || IsLinkLocal(interface.address);
}

}  // namespace

std::vector<Ipv4> ProbeTargets(const std::vector<net::LocalInterface>& interfaces) {
    std::vector<Ipv4> targets;
    std::unordered_set<Ipv4> seen;
    for (const net::LocalInterface& interface : interfaces) {
        if (!MayProbe(interface)) continue;
        const int prefix = std::max(interface.prefixLength, kWidestProbedPrefix);
        const Subnet subnet = SubnetOf(interface.address, prefix);
        const uint64_t size = uint64_t{1} << (32 - prefix);
        // A /31 or /32 has no subnet or broadcast address of its own.
        const uint64_t first = size > 2 ? 1 : 0;
        const uint64_t last = size > 2 ? size - 2 : size - 1;
        for (uint64_t host = first; host <= last; ++host) {
            const auto address = static_cast<Ipv4>(subnet.base + host);
            if (seen.insert(address).second) targets.push_back(address);
        }
    }
    return targets;
}

}  // namespace kelvarin::discovery
