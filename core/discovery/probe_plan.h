// The fallback when no TV answers the search: which addresses to try the IP-control port on.
#pragma once

#include <vector>

#include "core/discovery/ipv4.h"
#include "core/discovery/net.h"

namespace kelvarin::discovery {

// A wider subnet is probed only in the /22 around this host's own address on it.
inline constexpr int kWidestProbedPrefix = 22;

// Every host address of each interface's subnet (not the subnet's own address nor its broadcast address),
// for private and link-local subnets, and loopback ones when the interface is a loopback interface; each
// address once, in the interfaces' order and ascending within each.
std::vector<Ipv4> ProbeTargets(const std::vector<net::LocalInterface>& interfaces);

}  // namespace kelvarin::discovery
