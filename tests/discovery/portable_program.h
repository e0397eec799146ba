// The program and its finding module copied into a folder of their own, as a user unpacks them, with
// Kelvarin.ini beside them; runs it without a display and tells which libraries each run loaded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"

namespace kelvarin::testing {

struct PortableProgram {
    TempFolder folder;
    std::string settings;  // Kelvarin.ini as written

    // Kelvarin.ini for the TV at `address` and `port`.
    PortableProgram(const std::string& address, uint16_t port);
    // `loaded` gets what the dynamic loader said of the libraries it loaded.
    ChildResult Run(const std::vector<std::string>& arguments, std::string& loaded) const;
};

}  // namespace kelvarin::testing
