// The three files in the program's folder and what they hold while the program runs: Kelvarin.ini (the TV's
// address and port, the channel mode), Kelvarin-tv.ini (the TV's UDN) and Kelvarin-remote.ini (the remote
// window's place, the TV's hardware address, where the wake-up goes, when the TV follows the PC). All three are read at
// the start. Kelvarin.ini is written at the exit; the other two whenever what they hold changes, while "Save settings"
// is ticked. What was learned about the TV goes into its file only for the address Kelvarin.ini holds: at
// once when it was learned while the address field held that address, else right after the exit has saved
// the field's address to Kelvarin.ini. An end without saving so leaves the three files about one address.
#pragma once

#include <optional>
#include <string>

#include "core/settings/remote_file.h"
#include "core/settings/tv_record.h"

namespace kelvarin {

class SettingsStore {
public:
    // Reads the three files in `folder`. Gives the channel mode as Kelvarin.ini has it: digital unless "TV".
    bool Read(const std::string& folder);
    // Kelvarin.ini was there when it was read.
    [[nodiscard]] bool FileFound() const { return savedAddress_.has_value(); }

    [[nodiscard]] TvRecord& Tv() { return tv_; }
    [[nodiscard]] const TvRecord& Tv() const { return tv_; }
    [[nodiscard]] const RemoteFileContent& Remote() const { return remote_; }

    [[nodiscard]] bool SaveSettings() const { return save_; }
    void SetSaveSettings(bool save) { save_ = save; }

    // The TV answered at `at` (dotted) with this UDN, while the address field held `fieldAddress`.
    void LearnUdn(const std::string& fieldAddress, const std::string& at, const std::string& udn);
    // The neighbour table gave this hardware address for `at`, while the address field held `fieldAddress`.
    void LearnMac(const std::string& fieldAddress, const std::string& at, const MacAddress& mac);
    void SetRemotePlace(std::optional<Point> place);
    void SetRemoteOnTop(bool onTop);
    // The options of "With this PC...", as the user left them on OK.
    void SetFollowPc(const FollowPcOptions& options);

    // Kelvarin.ini with the fields and this channel mode, then what was learned for the address it now holds.
    // False when Kelvarin.ini could not be written; the old files are then left as they were.
    [[nodiscard]] bool WriteAtExit(bool channelModeDigital);

private:
    [[nodiscard]] bool ForSavedAddress(const std::optional<std::string>& fieldAddress) const;
    void WriteKnownTv();
    void PutMacInRemote();
    void ChangeRemote(const RemoteFileContent& content);

    std::string folder_;
    bool read_ = false;
    bool save_ = true;
    TvRecord tv_;
    // Kelvarin.ini's address as it stands on disk; none while there is no Kelvarin.ini.
    std::optional<std::string> savedAddress_;
    // The address field's text when the UDN and the hardware address were learned; pending: learned for
    // another address than Kelvarin.ini's, so not in their file yet.
    std::optional<std::string> udnFor_;
    std::optional<std::string> macFor_;
    bool udnPending_ = false;
    bool macPending_ = false;
    RemoteFileContent remote_;  // Kelvarin-remote.ini as it stands (or would, were "Save settings" ticked)
};

}  // namespace kelvarin
