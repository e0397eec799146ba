#include "core/settings/settings_file.h"

#include "core/settings/file_replace.h"
#include "core/settings/item_reader.h"
#include "core/settings/settings_path.h"

namespace kelvarin {

std::string FormatSettingsFile(const std::string& address, const std::string& port, bool channelModeDTV) {
    const char* crlf = "\r\n";
    return std::string("[General]") + crlf + "TVAddress=" + address + crlf + "TVPort=" + port + crlf + crlf +
           "[State]" + crlf + "ChannelMode=" + (channelModeDTV ? "DTV" : "TV") + crlf;
}

SettingsFields ParseSettingsFile(const std::string& text) {
    SettingsFields fields;
    SettingsItemReader reader(text);
    for (int item = 1; item <= 6; ++item) {
        const std::optional<std::string> read = reader.Next();
        if (!read) continue;
        const std::optional<std::string> value = ItemValue(*read);
        if (!value) continue;
        if (item == 2) fields.address = *value;
        if (item == 3) fields.port = *value;
        if (item == 6) fields.channelMode = *value;
    }
    return fields;
}

std::string SettingsFilePath(const std::string& folder) { return PathInFolder(folder, kSettingsFileName); }

std::optional<SettingsFields> ReadSettingsFields(const std::string& folder) {
    const std::optional<std::string> content = ReadSettingsBytes(SettingsFilePath(folder));
    if (!content) return std::nullopt;
    return ParseSettingsFile(*content);
}

}  // namespace kelvarin
