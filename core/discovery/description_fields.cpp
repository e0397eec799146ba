/*
 * Maps element names to the fields of a description and stores their text, so that separate XML
 * readers apply the same rules. Names and types are compared exactly, case included.
 */
#include "core/discovery/description_fields.h"

#include "core/discovery/ssdp_message.h"

namespace kelvarin::discovery {

std::string* RootDeviceField(DeviceDescription& description, std::string_view elementName) {
    if (elementName == "deviceType") return &description.deviceType;
    if (elementName == "friendlyName") return &description.friendlyName;
    if (elementName == "manufacturer") return &description.manufacturer;
    if (elementName == "modelName") return &description.modelName;
    if (elementName == "modelNumber") return &description.modelNumber;
    if (elementName == "UDN") return &description.udn;
    return nullptr;
}

bool IsTypeElement(std::string_view elementName) { return elementName == "deviceType" || elementName == "serviceType"; }

bool IsIpControlType(std::string_view text) { return text == kIpControlDeviceType || text == kIpControlServiceType; }

void TakeField(std::string& field, std::string text) {
    // An empty element does not use up the field: after an empty friendlyName, a later one with
    // text is still taken. A text of 1500 bytes keeps its first 1024.
    if (!field.empty()) return;
    if (text.size() > kDescriptionFieldLimit) text.resize(kDescriptionFieldLimit);
    field = std::move(text);
}

}  // namespace kelvarin::discovery
