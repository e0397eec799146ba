// Any bytes as a device description served over HTTP: read with QXmlStreamReader, each field within its
// limit; the texts as they are shown are UTF-8 without control characters, within theirs.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/discovery/tv_identity.h"
#include "fuzz/check.h"
#include "platform/qt_find/description_reader.h"

using kelvarin::fuzz::Check;
namespace discovery = kelvarin::discovery;

namespace {

// Takes one field as it was read, then the text CleanText makes of it; the two have separate
// limits.
void CheckShown(const std::string& field) {
    Check(field.size() <= discovery::kDescriptionFieldLimit, "a field is read within its limit");
    const std::string shown = discovery::CleanText(field);
    Check(shown.size() <= discovery::kShownTextLimit, "a shown text is within its limit");
    // Cleaning twice must change nothing, so a text that passes through CleanText again stays as
    // it is.
    Check(discovery::CleanText(shown) == shown, "a shown text is already clean");
    // fromUtf8 puts a replacement character in place of invalid bytes, so a text that is not UTF-8
    // comes back different. The size is passed so that the text is not measured up to a zero byte.
    Check(QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size())).toUtf8().toStdString() == shown,
          "a shown text is UTF-8");
    // Without the cast, the bytes of a multi-byte character would be negative where char is
    // signed, and would fail the comparison with 32.
    for (const char c : shown) Check(static_cast<unsigned char>(c) >= 32 && c != 127, "no control character is shown");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // fromRawData does not copy: the array points into the fuzzer's buffer, which stays valid
    // until this function returns.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<discovery::DeviceDescription> description = kelvarin::qt::ReadDescription(bytes);
    if (!description) return 0;
    for (const std::string* field : {&description->deviceType, &description->friendlyName, &description->manufacturer,
                                     &description->modelName, &description->modelNumber, &description->udn}) {
        CheckShown(*field);
    }
    // The result is not looked at; the call only has to come through on any description that was
    // read.
    discovery::Judge(*description);
    return 0;
}
