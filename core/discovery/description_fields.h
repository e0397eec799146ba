// What the description readers (QXmlStreamReader on Linux, XmlLite on Windows) share: which elements hold
// the fields, and which texts name the TV's IP control.
#pragma once

#include <string>
#include <string_view>

#include "core/discovery/description_fetcher.h"

namespace kelvarin::discovery {

// The field that an element of the root device holds; null for any other element.
std::string* RootDeviceField(DeviceDescription& description, std::string_view elementName);
// deviceType and serviceType, wherever they stand, can tell a TV.
bool IsTypeElement(std::string_view elementName);
bool IsIpControlType(std::string_view text);
// The element's text (trimmed, UTF-8) into its field: the first one given wins, cut to the field's limit.
void TakeField(std::string& field, std::string text);

}  // namespace kelvarin::discovery
