// A dbus-daemon of the test process's own, which ends with it.
#pragma once

#include <string>

namespace kelvarin::qt::testing {

// Starts a daemon of `type` ("session" or "system") that lets everyone own and call everything and starts no
// service by itself; gives its address (aborts when it does not start).
std::string StartBusDaemon(const std::string& type);

}  // namespace kelvarin::qt::testing
