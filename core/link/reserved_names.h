#pragma once

#include <string>

namespace kelvarin::modTCP {

// Names under the reserved top-level domain "invalid" never resolve, so they are refused
// without asking a name server.
bool IsReservedInvalidName(const std::string& host);

}  // namespace kelvarin::modTCP
