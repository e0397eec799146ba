#pragma once

#include <string>

namespace kelvarin::tcp {

// Names under the reserved top-level domain "invalid" never resolve, so they are refused
// without asking a name server.
bool IsReservedInvalidName(const std::string& host);

// A byte below 32 or DEL (127) can be part of no host name or address. A resolver would see the
// text cut at a NUL or a line end and look up another name, so such a text goes to no resolver.
bool HasControlCharacter(const std::string& text);

}  // namespace kelvarin::tcp
