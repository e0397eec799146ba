// What the remote window and the wake-up remember between runs (Kelvarin-remote.ini in the program's folder):
// read at the start, written whenever it changes while "Save settings" is ticked. The TV's hardware address is
// learned from the system's neighbour table once a command has reached the TV.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/host/neighbour_table.h"
#include "core/link/tv_link.h"
#include "core/remote/remote_file.h"

namespace kelvarin {

class RemoteSettings {
public:
    using SaveAllowed = std::function<bool()>;

    RemoteSettings(NeighbourTable& neighbours, SaveAllowed saveAllowed);

    void Read(const std::string& folder);
    [[nodiscard]] const RemoteFileContent& Content() const { return content_; }

    void SetPlace(std::optional<Point> place);
    void SetOnTop(bool onTop);
    // After each exchange: a TV that took the connection is in the neighbour table now.
    void ExchangeEnded(const ExchangeRecord& record);
    // The hardware address to wake the TV at this address with: the neighbour table's (entries stay a while
    // after the TV went to standby), else the one remembered for it.
    [[nodiscard]] std::optional<MacAddress> MacFor(const std::string& dottedAddress);

private:
    void Change(const RemoteFileContent& content);

    NeighbourTable& neighbours_;
    SaveAllowed saveAllowed_;
    std::string folder_;
    bool read_ = false;
    RemoteFileContent content_;
    std::string lookedUp_;  // the address the neighbour table was last read for after an exchange
};

}  // namespace kelvarin
