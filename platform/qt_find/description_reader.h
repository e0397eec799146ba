// A UPnP device description read with QXmlStreamReader: the root device's fields, and whether the TV's IP
// control is described anywhere in it.
#pragma once

#include <QByteArray>
#include <optional>

#include "core/discovery/description_fetcher.h"

namespace kelvarin::qt {

// None when the bytes are not well-formed XML or have no <root> with a <device> in it.
std::optional<discovery::DeviceDescription> ReadDescription(const QByteArray& xml);

}  // namespace kelvarin::qt
