/*
 * Reads the XML in one forward pass, keeping the path of open elements so that a field of the root
 * device can be told from the same field of a device nested in it. Types are checked at every
 * depth, since the control service may belong to a nested device.
 */
#include "platform/qt_find/description_reader.h"

#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <string>

#include "core/discovery/description_fields.h"

namespace kelvarin::qt {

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
        const std::string element = name.toStdString();
        if (open.isEmpty() && name != u"root") return std::nullopt;
        // In root/device/friendlyName the path is [root, device] and the element counts. In
        // root/device/deviceList/device/friendlyName the path has four entries, so it does not.
        const bool inRootDevice = open.size() == 2 && open[1] == u"device";
        if (open.size() == 1 && name == u"device") rootDeviceSeen = true;
        std::string* field = inRootDevice ? discovery::RootDeviceField(description, element) : nullptr;
        if (field != nullptr || discovery::IsTypeElement(element)) {
            // Reads up to and with the end element, so the element is never pushed.
            const std::string text = reader.readElementText(QXmlStreamReader::SkipChildElements)
                                         .trimmed()
                                         .left(static_cast<qsizetype>(discovery::kDescriptionFieldLimit))
                                         .toStdString();
            if (discovery::IsIpControlType(text)) description.ipControl = true;
            if (field != nullptr) discovery::TakeField(*field, text);
            continue;
        }
        open.append(name);
    }
    // The loop also stops at a syntax error, so fields read before it are thrown away with the
    // rest.
    if (reader.hasError() || !rootDeviceSeen) return std::nullopt;
    return description;
}

}  // namespace kelvarin::qt
