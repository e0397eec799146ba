// A UPnP device description read with XmlLite: the root device's fields, and whether the TV's IP control
// is described anywhere in it. Document type declarations are refused.
#pragma once

#include <optional>
#include <string_view>

#include "core/discovery/description_fetcher.h"

namespace kelvarin::win32 {

// None when the bytes are not well-formed XML or have no <root> with a <device> in it.
std::optional<discovery::DeviceDescription> ReadDescription(std::string_view xml);

}  // namespace kelvarin::win32
