#include "core/remote/remote_settings.h"

namespace kelvarin {

void RemoteSettings::ExchangeEnded(const ExchangeRecord& record) {
    // Once for each address the TV is reached at: the table is read at most once a session, not at every command.
    if (!record.reached || record.address.empty() || record.address == lookedUp_) return;
    lookedUp_ = record.address;
    if (const std::optional<MacAddress> mac = neighbours_.NeighbourMac(record.address))
        store_.LearnMac(store_.Tv().address, record.address, *mac);
}

std::optional<MacAddress> RemoteSettings::MacFor(const std::string& dottedAddress) {
    if (std::optional<MacAddress> mac = neighbours_.NeighbourMac(dottedAddress)) return mac;
    if (store_.Tv().macAt == dottedAddress) return store_.Tv().mac;
    return std::nullopt;
}

}  // namespace kelvarin
