#include "core/remote/remote_settings.h"

#include <utility>

#include "core/app/settings_file.h"
#include "core/app/settings_path.h"

namespace kelvarin {

RemoteSettings::RemoteSettings(NeighbourTable& neighbours, SaveAllowed saveAllowed)
    : neighbours_(neighbours), saveAllowed_(std::move(saveAllowed)) {}

void RemoteSettings::Read(const std::string& folder) {
    folder_ = folder;
    read_ = true;
    const std::optional<std::string> text = ReadSettingsBytes(PathInFolder(folder, kRemoteFileName));
    if (text) content_ = ParseRemoteFile(*text);
}

void RemoteSettings::Change(const RemoteFileContent& content) {
    if (content == content_) return;
    content_ = content;
    // A file that cannot be written costs the next start the place and the address, nothing more.
    if (read_ && saveAllowed_())
        ReplaceFileAtomically(PathInFolder(folder_, kRemoteFileName), FormatRemoteFile(content_));
}

void RemoteSettings::SetPlace(std::optional<Point> place) {
    RemoteFileContent changed = content_;
    changed.place = place;
    Change(changed);
}

void RemoteSettings::SetOnTop(bool onTop) {
    RemoteFileContent changed = content_;
    changed.onTop = onTop;
    Change(changed);
}

void RemoteSettings::ExchangeEnded(const ExchangeRecord& record) {
    // Once for each address the TV is reached at: the table is read at most once a session, not at every command.
    if (!record.reached || record.address.empty() || record.address == lookedUp_) return;
    lookedUp_ = record.address;
    const std::optional<MacAddress> mac = neighbours_.NeighbourMac(record.address);
    if (!mac) return;
    RemoteFileContent changed = content_;
    changed.tvAddress = record.address;
    changed.tvMac = mac;
    Change(changed);
}

std::optional<MacAddress> RemoteSettings::MacFor(const std::string& dottedAddress) {
    if (std::optional<MacAddress> mac = neighbours_.NeighbourMac(dottedAddress)) return mac;
    if (content_.tvAddress == dottedAddress) return content_.tvMac;
    return std::nullopt;
}

}  // namespace kelvarin
