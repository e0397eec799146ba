#include "platform/qt_find/description_reader.h"

#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <string>

#include "core/discovery/ssdp_message.h"

namespace kelvarin::qt {
namespace {

std::string FieldText(const QString& text) {
    std::string utf8 = text.left(static_cast<qsizetype>(discovery::kDescriptionFieldLimit)).toStdString();
    if (utf8.size() > discovery::kDescriptionFieldLimit) utf8.resize(discovery::kDescriptionFieldLimit);
    return utf8;
}

// The field of the root device that an element of it holds; null for any other element.
std::string* RootField(discovery::DeviceDescription& description, QStringView name) {
    if (name == u"deviceType") return &description.deviceType;
    if (name == u"friendlyName") return &description.friendlyName;
    if (name == u"manufacturer") return &description.manufacturer;
    if (name == u"modelName") return &description.modelName;
    if (name == u"modelNumber") return &description.modelNumber;
    if (name == u"UDN") return &description.udn;
    return nullptr;
}

}  // namespace

std::optional<discovery::DeviceDescription> ReadDescription(const QByteArray& xml) {
    QXmlStreamReader reader(xml);
    discovery::DeviceDescription description;
    bool rootDeviceSeen = false;
    // The local names of the open elements; namespaces are not asked for, as devices get them wrong.
    QStringList open;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (!open.isEmpty()) open.removeLast();
            continue;
        }
        if (token != QXmlStreamReader::StartElement) continue;
        const QString name = reader.name().toString();
        if (open.isEmpty() && name != u"root") return std::nullopt;
        const bool inRootDevice = open.size() == 2 && open[1] == u"device";
        if (open.size() == 1 && name == u"device") rootDeviceSeen = true;
        std::string* field = inRootDevice ? RootField(description, name) : nullptr;
        if (field != nullptr || name == u"deviceType" || name == u"serviceType") {
            // Reads up to and with the end element, so the element is never pushed.
            const QString text = reader.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
            if (field != nullptr && field->empty()) *field = FieldText(text);
            if (text == QLatin1String(discovery::kIpControlDeviceType) ||
                text == QLatin1String(discovery::kIpControlServiceType)) {
                description.ipControl = true;
            }
            continue;
        }
        open.append(name);
    }
    if (reader.hasError() || !rootDeviceSeen) return std::nullopt;
    return description;
}

}  // namespace kelvarin::qt
