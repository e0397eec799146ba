// What the remote window and the wake-up remember between runs (Kelvarin-remote.ini, kept by the settings
// store). The TV's hardware address is learned from the system's neighbour table once a command has reached
// the TV.
#pragma once

#include <optional>
#include <string>

#include "core/host/neighbour_table.h"
#include "core/link/tv_link.h"
#include "core/settings/remote_file.h"
#include "core/settings/settings_store.h"

namespace kelvarin {

class RemoteSettings {
public:
    RemoteSettings(NeighbourTable& neighbours, SettingsStore& store) : neighbours_(neighbours), store_(store) {}

    [[nodiscard]] const RemoteFileContent& Content() const { return store_.Remote(); }

    void SetPlace(std::optional<Point> place) { store_.SetRemotePlace(place); }
    void SetOnTop(bool onTop) { store_.SetRemoteOnTop(onTop); }
    // After each exchange: a TV that took the connection is in the neighbour table now.
    void ExchangeEnded(const ExchangeRecord& record);
    // The hardware address to wake the TV at this address with: the neighbour table's (entries stay a while
    // after the TV went to standby), else the one remembered for it.
    [[nodiscard]] std::optional<MacAddress> MacFor(const std::string& dottedAddress);

private:
    NeighbourTable& neighbours_;
    SettingsStore& store_;
    std::string lookedUp_;  // the address the neighbour table was last read for after an exchange
};

}  // namespace kelvarin
