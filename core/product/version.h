#pragma once

#include <string>

namespace kelvarin {

struct Version {
    int major;
    int minor;
    int revision;
};

inline constexpr Version kVersion{1, 0, 0};
inline constexpr const char* kCopyrightNotice = "Copyright (C) 2026 The Kelvarin developers";

// "Kelvarin 1.0.0": each number as short as it goes.
std::string ProductNameAndVersion(const Version& version = kVersion);

}  // namespace kelvarin
