#include "core/settings/settings_store.h"

#include "core/settings/file_replace.h"
#include "core/settings/known_tv_file.h"
#include "core/settings/settings_file.h"
#include "core/settings/settings_path.h"

namespace kelvarin {

bool SettingsStore::Read(const std::string& folder) {
    folder_ = folder;
    read_ = true;
    std::optional<std::string> mode;
    if (const std::optional<SettingsFields> fields = ReadSettingsFields(folder)) {
        tv_.address = fields->address;
        tv_.port = fields->port;
        mode = fields->channelMode;
        savedAddress_ = fields->address;
    }
    // The two files beside it were written for the address Kelvarin.ini holds.
    if (const std::optional<std::string> text = ReadSettingsBytes(PathInFolder(folder, kKnownTvFileName))) {
        if (const std::optional<KnownTv> known = ParseKnownTvFile(*text)) {
            tv_.udn = known->udn;
            tv_.udnAt = known->address;
            udnFor_ = savedAddress_;
        }
    }
    if (const std::optional<std::string> text = ReadSettingsBytes(PathInFolder(folder, kRemoteFileName))) {
        remote_ = ParseRemoteFile(*text);
        tv_.mac = remote_.tvMac;
        tv_.macAt = remote_.tvAddress;
        macFor_ = savedAddress_;
    }
    return !(mode && *mode == "TV");
}

bool SettingsStore::ForSavedAddress(const std::optional<std::string>& fieldAddress) const {
    return fieldAddress && savedAddress_ && *fieldAddress == *savedAddress_;
}

void SettingsStore::LearnUdn(const std::string& fieldAddress, const std::string& at, const std::string& udn) {
    // What the file could not give back as it was is not kept.
    const KnownTv known{at, udn};
    if (ParseKnownTvFile(FormatKnownTvFile(known)) != known) return;
    if (tv_.udn == udn && tv_.udnAt == at && udnFor_ == fieldAddress) return;
    tv_.udn = udn;
    tv_.udnAt = at;
    udnFor_ = fieldAddress;
    udnPending_ = !ForSavedAddress(udnFor_);
    if (!udnPending_) WriteKnownTv();
}

void SettingsStore::LearnMac(const std::string& fieldAddress, const std::string& at, const MacAddress& mac) {
    tv_.mac = mac;
    tv_.macAt = at;
    macFor_ = fieldAddress;
    macPending_ = !ForSavedAddress(macFor_);
    if (!macPending_) PutMacInRemote();
}

void SettingsStore::SetRemotePlace(std::optional<Point> place) {
    RemoteFileContent changed = remote_;
    changed.place = place;
    ChangeRemote(changed);
}

void SettingsStore::SetRemoteOnTop(bool onTop) {
    RemoteFileContent changed = remote_;
    changed.onTop = onTop;
    ChangeRemote(changed);
}

void SettingsStore::SetFollowPc(const FollowPcOptions& options) {
    RemoteFileContent changed = remote_;
    changed.follow = options;
    ChangeRemote(changed);
}

// A file that cannot be written costs the next start the TV's finding again, nothing more.
void SettingsStore::WriteKnownTv() {
    if (read_ && save_)
        ReplaceFileIfChanged(PathInFolder(folder_, kKnownTvFileName), FormatKnownTvFile({tv_.udnAt, tv_.udn}));
}

void SettingsStore::PutMacInRemote() {
    RemoteFileContent changed = remote_;
    changed.tvAddress = tv_.macAt;
    changed.tvMac = tv_.mac;
    ChangeRemote(changed);
}

// A file that cannot be written costs the next start the place, the hardware address and the options of "With
// this PC...", nothing more.
void SettingsStore::ChangeRemote(const RemoteFileContent& content) {
    if (content == remote_) return;
    remote_ = content;
    if (read_ && save_) ReplaceFileIfChanged(PathInFolder(folder_, kRemoteFileName), FormatRemoteFile(remote_));
}

bool SettingsStore::WriteAtExit(bool channelModeDigital) {
    if (!ReplaceFileIfChanged(SettingsFilePath(folder_), FormatSettingsFile(tv_.address, tv_.port, channelModeDigital)))
        return false;
    savedAddress_ = tv_.address;
    if (udnPending_ && ForSavedAddress(udnFor_)) WriteKnownTv();
    if (macPending_ && ForSavedAddress(macFor_)) PutMacInRemote();
    udnPending_ = macPending_ = false;
    return true;
}

}  // namespace kelvarin
