#pragma once

#include <optional>
#include <string>

namespace kelvarin::tcp {

// Names under the reserved top-level domain "invalid" never resolve, so they are refused
// without asking a name server.
bool IsReservedInvalidName(const std::string& host);

// A byte below 32 or DEL (127) can be part of no host name or address. A resolver would see the
// text cut at a NUL or a line end and look up another name, so such a text goes to no resolver.
bool HasControlCharacter(const std::string& text);

// What a host text resolves to without asking a resolver: a text with a control character comes back as it
// is (for Connect to refuse), a reserved name as empty text; none when the resolver is to be asked.
std::optional<std::string> ResolvedWithoutLookup(const std::string& host);

// An IPv4 address's four bytes in network order as dotted text.
std::string DottedQuad(const unsigned char* bytes);

}  // namespace kelvarin::tcp
