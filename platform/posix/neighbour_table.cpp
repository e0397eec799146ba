#include "platform/posix/neighbour_table.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace kelvarin::posix {
namespace {

// The flag of an entry whose address was resolved (ATF_COM); one still asking has the zero address too.
constexpr unsigned kComplete = 0x2;

}  // namespace

std::optional<MacAddress> NeighbourMacIn(const std::string& table, const std::string& dottedAddress) {
    std::istringstream lines(table);
    std::string line;
    std::getline(lines, line);  // the column names
    while (std::getline(lines, line)) {
        // IP address, HW type, Flags, HW address, Mask, Device
        std::istringstream fields(line);
        std::string address;
        std::string type;
        std::string flags;
        std::string hardware;
        if (!(fields >> address >> type >> flags >> hardware) || address != dottedAddress) continue;
        char* end = nullptr;
        const unsigned long bits = std::strtoul(flags.c_str(), &end, 16);
        if (end == flags.c_str() || (bits & kComplete) == 0) continue;
        if (std::optional<MacAddress> mac = ParseMacAddress(hardware)) return mac;
    }
    return std::nullopt;
}

std::optional<MacAddress> NeighbourMac(const std::string& dottedAddress) {
    std::ifstream file("/proc/net/arp");
    if (!file) return std::nullopt;
    std::ostringstream table;
    table << file.rdbuf();
    return NeighbourMacIn(table.str(), dottedAddress);
}

}  // namespace kelvarin::posix
