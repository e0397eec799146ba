/*
 * Looks an IPv4 address up in the system's neighbour table and gives the first usable hardware
 * address; malformed text, a failed table read and no match all give none.
 */
#include "platform/win32/neighbour_table.h"

// clang-format off
#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>
#include <netioapi.h>
// clang-format on

#include <algorithm>

namespace kelvarin::win32 {

std::optional<MacAddress> NeighbourMac(const std::string& dottedAddress) {
    IN_ADDR wanted{};
    if (inet_pton(AF_INET, dottedAddress.c_str(), &wanted) != 1) return std::nullopt;
    PMIB_IPNET_TABLE2 table = nullptr;
    if (GetIpNetTable2(AF_INET, &table) != NO_ERROR || table == nullptr) return std::nullopt;
    std::optional<MacAddress> found;
    for (ULONG i = 0; i < table->NumEntries && !found; ++i) {
        const MIB_IPNET_ROW2& row = table->Table[i];
        // An entry still being resolved, or one that failed, has no address worth waking.
        const bool resolved = row.State != NlnsUnreachable && row.State != NlnsIncomplete;
        if (row.Address.Ipv4.sin_addr.s_addr != wanted.s_addr || !resolved || row.PhysicalAddressLength != 6) {
            continue;
        }
        MacAddress mac{};
        std::copy(row.PhysicalAddress, row.PhysicalAddress + 6, mac.begin());
        // An all-zero address does not count as found, so the loop goes on to later rows; the same
        // IP address may be listed under several interfaces.
        if (std::any_of(mac.begin(), mac.end(), [](uint8_t b) { return b != 0; })) found = mac;
    }
    // The loop has no return of its own, so the table the system allocated is released here.
    FreeMibTable(table);
    return found;
}

}  // namespace kelvarin::win32
